// Emscripten 3.1.6's OpenAL (Web Audio underneath) seeks a source badly: on a source that has
// played to its end (every buffer processed) it reads past the buffer queue and throws, which
// stops the page's frame loop; and an offset set on a stopped source is lost when it plays again,
// though OpenAL keeps it for the next play. The game seeks both ways (a voice that resumes where
// it was, a replay from a given sample). Linked after the library (--post-js), so this replaces
// its seek.
AL.sourceSeek = function (src, offset) {
  var playing = src.state == 0x1012; /* AL_PLAYING */
  if (playing) {
    AL.setSourceState(src, 0x1011); /* AL_INITIAL */
  } else if (src.state == 0x1014) { /* AL_STOPPED */
    src.state = 0x1011; // as after a rewind: the next play starts at the offset
  }
  var queue = src.bufQueue;
  if (queue.length && queue[0].audioBuf) {
    var i = 0;
    while (i < queue.length - 1 && queue[i].audioBuf && offset > queue[i].audioBuf.duration) {
      offset -= queue[i].audioBuf.duration;
      i++;
    }
    src.bufsProcessed = i;
    src.bufOffset = offset;
  }
  if (playing) {
    AL.setSourceState(src, 0x1012);
  }
};
