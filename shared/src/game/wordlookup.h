#pragma once
// Where the dictionary look-ups of Word Search and Wordweave go, and what the
// authoring window's side options and Return change about them.
//
// From start-up the look-ups read the table Default by its field Word. The
// first Return switches them for the rest of the run to the target words of
// Words, whichever side was chosen; the side chosen at that Return picks the
// letter table of the next deals and the field of the side's word list. A
// click on either side option moves the word recordings to the target
// language's folder.
#include <QString>

namespace tarrow {

class WordLookup {
public:
    // languageSide is where the program keeps the side its word recordings
    // follow ("home" or "target"); it must outlive the look-up. A new
    // look-up is in the start-up state but leaves the side as it is.
    explicit WordLookup(QString &languageSide);

    // The start-up state: Default's Word, the home letters, the home folder.
    void reset();

    const QString &wordTable() const { return m_wordTable; }
    const QString &wordField() const { return m_wordField; }
    // The letter table the next reading of the letters takes.
    const QString &letterTable() const { return m_letterTable; }
    const QString &languageSide() const { return *m_languageSide; }

    // While the field reads "word" the look-ups keep their start-up forms.
    bool startupForms() const;

    // The look-up of one word ("?" is the word), as Word and ID.
    QString lookupQuery() const;
    // Every word with its ID, in word order: the computer's list.
    QString listQuery() const;
    // The word list of the side chosen at the last Return.
    QString sideWordListQuery() const;

    // A side option was clicked (0 Home, 1 Target): either one.
    void chooseSide(int index);
    // The authoring window's Return, with the Target option selected or not.
    void returnFromAuthoring(bool targetChosen);

private:
    QString *m_languageSide;
    QString m_wordTable;
    QString m_wordField;
    QString m_letterTable;
};

} // namespace tarrow
