#pragma once
// What screen readers see of the frame's own controls: a letter grid is a
// table whose cells carry their letters, and a clickable picture is a button
// named by what it does. Both can be pressed through the reader.

namespace tarrow {

// Installs the frame's accessibility factory once; the controls call it.
void installFrameAccessibility();

} // namespace tarrow
