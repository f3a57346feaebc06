// Must not compile with a rules library's flags: a widget header through the
// Qt include root, which Qt Core's include folders hold.
#include <QtWidgets/QLabel>

int probeQualified() { return 0; }
