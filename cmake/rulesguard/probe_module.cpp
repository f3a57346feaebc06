// Must not compile with a rules library's flags: a whole module's header,
// named as its folder is.
#include <QtWidgets>

int probeModule() { return 0; }
