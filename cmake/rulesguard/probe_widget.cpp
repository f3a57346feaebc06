// Must not compile with a rules library's flags: a widget header by its own name.
#include <QWidget>

int probeWidget() { return 0; }
