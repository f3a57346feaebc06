#pragma once
// Moving a window's data controls to another dictionary file together.
#include <QString>

#include <functional>
#include <initializer_list>

namespace tarrow {

class DataControl;

// Points the controls at the file at path, read as `kind` (1 or 2):
// setSources gives them their record sources, then each is refreshed in
// turn. When one cannot be read, every control goes back on the file and
// kind it had, restoreSources (when given) sets their record sources back,
// they are refreshed again quietly (the next read reports a fault) and the
// DataError goes on to the caller.
void pointControlsAt(std::initializer_list<DataControl *> controls, const QString &path, int kind,
                     const std::function<void()> &setSources, const std::function<void()> &restoreSources = {});

} // namespace tarrow
