/*
 * Moves several data controls onto another file and record-set kind together. If a read fails, it
 * puts them all back before passing the DataError on, so the controls are not left split between
 * two files.
 */
#include "data/pointat.h"

#include "data/datacontrol.h"

#include <utility>
#include <vector>

namespace tarrow {

void pointControlsAt(std::initializer_list<DataControl *> controls, const QString &path, int kind,
                     const std::function<void()> &setSources, const std::function<void()> &restoreSources)
{
    // Each control's old file and kind, kept in the order of controls, so the restore loop below
    // can walk them in step.
    std::vector<std::pair<QString, int>> before;
    for (DataControl *control : controls) {
        before.emplace_back(control->databaseName(), control->recordsetType());
        control->setDatabaseName(path);
        control->setRecordsetType(kind);
    }
    try {
        setSources();
        for (DataControl *control : controls)
            control->refresh();
    } catch (const DataError &) {
        auto was = before.begin();
        for (DataControl *control : controls) {
            control->setDatabaseName(was->first);
            control->setRecordsetType(was->second);
            ++was;
        }
        if (restoreSources)
            restoreSources();
        // Failures of this second refresh are swallowed, so the first DataError reaches the caller
        // instead.
        try {
            for (DataControl *control : controls)
                control->refresh();
        } catch (const DataError &) {
            // The next read reports it.
        }
        throw;
    }
}

} // namespace tarrow
