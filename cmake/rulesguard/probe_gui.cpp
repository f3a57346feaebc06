// Must not compile with a rules library's flags: a GUI header.
#include <QtGui/QImage>

int probeGui() { return 0; }
