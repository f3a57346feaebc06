// Must compile with a rules library's flags: Qt Core and the frame's lower
// layers are what a game's rules use.
#include "data/datacontrol.h"
#include "data/dictionary.h"
#include "game/letters.h"
#include "game/lettertable.h"
#include "game/random.h"
#include "io/regularfile.h"
#include "settings/settings.h"

#include <QList>
#include <QString>
#include <QtCore/QStringList>

int probeCore() { return int(QList<QString>{QStringLiteral("core")}.size()); }
