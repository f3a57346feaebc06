#pragma once
// The data-entry window: the word pairs of the dictionary, one Words record
// at a time, with its category.
#include <QWidget>
#include <array>
#include <functional>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace tarrow {

class DataControl;

// The visible face of a data control: arrows to the first, previous, next
// and last record, and a caption.
class RecordNavigator : public QWidget {
    Q_OBJECT
public:
    RecordNavigator(DataControl &control, QWidget *parent = nullptr);
    QString caption() const;
    void setCaption(const QString &caption);

    QToolButton *first;
    QToolButton *previous;
    QToolButton *next;
    QToolButton *last;

    // Runs before every move: the window stores what was typed into the
    // record; false keeps the record on show (the store failed).
    void setBeforeMove(std::function<bool()> guard) { m_beforeMove = std::move(guard); }

signals:
    // A move the data control refused.
    void failed(const QString &message);

private:
    void moveTo(int action);

    DataControl &m_control;
    QLabel *m_caption;
    std::function<bool()> m_beforeMove;
};

class frmData : public QWidget {
    Q_OBJECT
public:
    explicit frmData(const QString &programTitle, QWidget *parent = nullptr);

    // Points dbData and dbCat at a dictionary file with a record-set kind;
    // the window starts again at its first record. Throws DataError.
    void pointAt(const QString &path, int recordsetType);
    // Shows the window modally and returns once it is hidden again.
    void showModal();

    int recordNumber() const { return m_recordNumber; }
    bool closedByCloseBox() const { return m_closedByCloseBox; }

    QLabel *Label1;
    QLineEdit *txtHomeWord;
    QLabel *Label2;
    QLineEdit *txtWordType;
    QLabel *Label3;
    QPlainTextEdit *txtHomeDesc;
    QLabel *Label4;
    QLineEdit *txtTargetWord;
    QLabel *Label5;
    QLineEdit *txtTargetType;
    QLabel *Label6;
    QPlainTextEdit *txtTargetDesc;
    QLabel *Label7;
    QComboBox *DBCombo1;
    QPushButton *cmdAdd;
    QPushButton *cmdUpdate;
    QPushButton *cmdDelete;
    QPushButton *cmdDone;
    DataControl *dbData;
    RecordNavigator *dbDataBar; // object name "dbData", as the control it shows
    DataControl *dbCat;

signals:
    void dismissed();

public slots:
    void InitDataEntry();
    void AddWordRecord();
    void UpdateWordRecord();
    void DeleteWordRecord();
    void CloseDataEntry();
    void TrackRecordPosition(int action);

protected:
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Each caption whole at its place in the window's font.
    void fitCaptions();
    // Each button's caption whole inside the button, by the same rule.
    void fitButtons();
    void showRecord();
    // Stores typed edits and a pending new record before the record on show
    // changes; false when that failed (the message has been shown).
    bool storeEdits();
    // UpdateWordRecord's work; false when the record could not be stored.
    bool storeRecord();
    // Each bound field with the text its box shows now.
    std::vector<std::pair<QString, QString>> boxTexts() const;
    void fillCategories();
    void writeCaption();
    // Puts the counter on the record on show, after a step that moved it itself.
    void followCurrentRecord();
    void showError(const QString &message);

    QString m_programTitle;
    int m_recordNumber = 1;
    bool m_opened = false;
    bool m_closedByCloseBox = false;
};

} // namespace tarrow
