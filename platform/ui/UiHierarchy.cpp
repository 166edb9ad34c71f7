#include "platform/ui/UiHierarchy.h"

#include "platform/core/GameObject.h"

namespace canopy {

namespace {
int depthOf(const GameObject* o) {
    int d = 0;
    for (const GameObject* p = o->parent(); p; p = p->parent()) ++d;
    return d;
}
} // namespace

bool hierarchyAfter(const GameObject* a, const GameObject* b) {
    if (a == b || !a || !b) return false;
    int da = depthOf(a), db = depthOf(b);
    const GameObject* x = a;
    const GameObject* y = b;
    while (da > db) {
        x = x->parent();
        --da;
    }
    while (db > da) {
        y = y->parent();
        --db;
    }
    // One is an ancestor of the other: the descendant is drawn after it.
    if (x == y) return x != a;
    while (x->parent() != y->parent()) {
        x = x->parent();
        y = y->parent();
    }
    return x->siblingIndex() > y->siblingIndex();
}

} // namespace canopy
