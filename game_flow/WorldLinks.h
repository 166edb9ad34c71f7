#pragma once
// Connects the world to the runner and the score: the world declares what it needs (world/WorldLinks.h)
// and this, the top layer, answers it from the runner `Controller`.
namespace canopy {

class Achievements;
class Controller;

// Installs the links once; until they are connected they answer with the runner's start values and
// count nothing.
void installWorldLinks();
// The runner and the score keeper the links answer from: the run controller hands over its own when
// it is created and takes them back (nulls) when it goes.
void connectWorldLinks(Controller* runner, Achievements* scores);

} // namespace canopy
