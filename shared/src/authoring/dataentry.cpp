#include "authoring/dataentry.h"

#include "data/datacontrol.h"
#include "data/dictionary.h"
#include "widgets/dialogs.h"
#include "widgets/twips.h"
#include "widgets/splash.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>

#include <algorithm>

namespace tarrow {

namespace {

const QString kDesignCaption = QStringLiteral("Record: 1");

// Characters, not UTF-16 units: a letter outside the basic plane counts once.
int characterCount(const QString &text) { return int(text.toUcs4().size()); }

// The smallest size a caption is drawn at to fit.
constexpr double kSmallestCaptionPoints = 6.0;

// A caption keeps its place and width. Where its words do not fit on one
// line it takes more lines, as far as the room below it reaches (down to the
// next control of its column); only where that is not enough do its letters
// get smaller.
void fitCaption(QLabel *label, const QFont &windowFont, const QRect &place, int room)
{
    QFont font = windowFont;
    const QString text = label->text();
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QRect page(0, 0, place.width(), 1 << 20);
    for (;;) {
        // Measured as the label lays its text out.
        const QFontMetrics metrics(font);
        const bool wordsFit = std::all_of(words.cbegin(), words.cend(), [&](const QString &word) {
            return metrics.boundingRect(page, Qt::AlignLeft, word).width() <= place.width();
        });
        const QRect line = metrics.boundingRect(page, Qt::AlignLeft, text);
        const bool oneLine = line.width() <= place.width();
        const QRect needed = oneLine ? line : metrics.boundingRect(page, Qt::AlignLeft | Qt::TextWordWrap, text);
        const int height = std::max(place.height(), needed.height());
        const double points = font.pointSizeF();
        if ((wordsFit && height <= room) || points <= kSmallestCaptionPoints || points < 0) {
            label->setFont(font);
            label->setWordWrap(!oneLine);
            // A caption on more lines starts level with its box's first line.
            label->setAlignment(oneLine ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignTop);
            label->setGeometry(place.x(), place.y(), place.width(), std::min(height, room));
            return;
        }
        font.setPointSizeF(std::max(kSmallestCaptionPoints, points - 0.5));
    }
}

// A button's caption by the same rule: the button keeps its place and size;
// its words go on more lines where one line is too wide and its height has
// room for them; only where that is not enough do its letters get smaller.
void fitButton(QPushButton *button, const QString &caption, const QFont &windowFont)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.rect = button->rect();
    // Where the style draws the caption, centred, with its access key.
    const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    const QStringList words = caption.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QFont font = windowFont;
    for (;;) {
        const QFontMetrics metrics(font);
        const auto width = [&](const QString &text) { return metrics.boundingRect(QRect(), flags, text).width(); };
        QStringList lines;
        for (const QString &word : words) {
            if (!lines.isEmpty() && width(lines.last() + QLatin1Char(' ') + word) <= room.width())
                lines.last() += QLatin1Char(' ') + word;
            else
                lines << word;
        }
        const QString text = lines.join(QLatin1Char('\n'));
        const double points = font.pointSizeF();
        if (room.contains(metrics.boundingRect(room, flags, text)) || points <= kSmallestCaptionPoints || points < 0) {
            button->setFont(font);
            button->setText(text);
            return;
        }
        font.setPointSizeF(std::max(kSmallestCaptionPoints, points - 0.5));
    }
}

} // namespace

// ------------------------------------------------------------ RecordNavigator

RecordNavigator::RecordNavigator(DataControl &control, QWidget *parent) : QWidget(parent), m_control(control)
{
    // An arrow shows no words: a screen reader names it by its move.
    auto arrow = [this](const char *name, Qt::ArrowType type, const QString &move) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setAccessibleName(move);
        b->setArrowType(type);
        b->setAutoRaise(true);
        return b;
    };
    first = arrow("first", Qt::LeftArrow, QStringLiteral("First record"));
    first->setText(QStringLiteral("|<"));
    first->setToolButtonStyle(Qt::ToolButtonTextOnly);
    previous = arrow("previous", Qt::LeftArrow, QStringLiteral("Previous record"));
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("caption"));
    m_caption->setAlignment(Qt::AlignCenter);
    // Read as the counter it shows.
    m_caption->setAccessibleDescription(QStringLiteral("Record position"));
    next = arrow("next", Qt::RightArrow, QStringLiteral("Next record"));
    last = arrow("last", Qt::RightArrow, QStringLiteral("Last record"));
    last->setText(QStringLiteral(">|"));
    last->setToolButtonStyle(Qt::ToolButtonTextOnly);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(first);
    row->addWidget(previous);
    row->addWidget(m_caption, 1);
    row->addWidget(next);
    row->addWidget(last);
    setAutoFillBackground(true);

    connect(first, &QToolButton::clicked, this, [this] { moveTo(DataControl::MoveFirst); });
    connect(previous, &QToolButton::clicked, this, [this] { moveTo(DataControl::MovePrevious); });
    connect(next, &QToolButton::clicked, this, [this] { moveTo(DataControl::MoveNext); });
    connect(last, &QToolButton::clicked, this, [this] { moveTo(DataControl::MoveLast); });
}

QString RecordNavigator::caption() const { return m_caption->text(); }

void RecordNavigator::setCaption(const QString &caption) { m_caption->setText(caption); }

void RecordNavigator::moveTo(int action)
{
    // A record that could not be stored stays on show with what was typed.
    if (m_beforeMove && !m_beforeMove())
        return;
    try {
        // An empty record set has nowhere to go; the move is still reported.
        if (m_control.recordCount() == 0) {
            emit m_control.validate(action);
            return;
        }
        switch (action) {
        case DataControl::MoveFirst:
            m_control.moveFirst();
            break;
        case DataControl::MovePrevious:
            // Before the first record the arrow stays on the first.
            m_control.movePrevious();
            if (m_control.bof())
                m_control.move(1);
            break;
        case DataControl::MoveNext:
            // Past the last record the arrow stays on the last.
            m_control.moveNext();
            if (m_control.eof())
                m_control.move(-1);
            break;
        case DataControl::MoveLast:
            m_control.moveLast();
            break;
        }
    } catch (const DataError &error) {
        emit failed(error.message());
    }
}

// -------------------------------------------------------------------- frmData

frmData::frmData(const QString &programTitle, QWidget *parent) : QWidget(parent, Qt::Window), m_programTitle(programTitle)
{
    setObjectName(QStringLiteral("frmData"));
    setWindowTitle(QStringLiteral("Data Entry"));
    resize(twips(6690), twips(5940));

    auto label = [this](const char *name, const QString &text, int top) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(twipsRect(0, top, 1455, 375));
        return l;
    };
    auto line = [this](const char *name, int top) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(twipsRect(1560, top, 2775, 375));
        return e;
    };
    auto text = [this](const char *name, int top) {
        auto *e = new QPlainTextEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(twipsRect(1560, top, 5055, 855));
        return e;
    };
    auto button = [this](const char *name, const QString &caption, int left, int top, int width) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(twipsRect(left, top, width, 495));
        // Read as one caption, on however many lines it is drawn.
        b->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
        return b;
    };

    Label1 = label("Label1", QStringLiteral("Home word"), 120);
    txtHomeWord = line("txtHomeWord", 120);
    Label2 = label("Label2", QStringLiteral("Home type"), 600);
    txtWordType = line("txtWordType", 600);
    Label3 = label("Label3", QStringLiteral("Home description"), 1080);
    txtHomeDesc = text("txtHomeDesc", 1080);
    Label4 = label("Label4", QStringLiteral("Target word"), 2040);
    txtTargetWord = line("txtTargetWord", 2040);
    Label5 = label("Label5", QStringLiteral("Target type"), 2520);
    txtTargetType = line("txtTargetType", 2520);
    Label6 = label("Label6", QStringLiteral("Target description"), 3000);
    txtTargetDesc = text("txtTargetDesc", 3000);
    Label7 = label("Label7", QStringLiteral("Category"), 3960);
    DBCombo1 = new QComboBox(this);
    DBCombo1->setObjectName(QStringLiteral("DBCombo1"));
    DBCombo1->setEditable(true);
    DBCombo1->setInsertPolicy(QComboBox::NoInsert);
    DBCombo1->setGeometry(twipsRect(1560, 3960, 4335, 315));
    // Each caption names the box beside it, for a screen reader too.
    Label1->setBuddy(txtHomeWord);
    Label2->setBuddy(txtWordType);
    Label3->setBuddy(txtHomeDesc);
    Label4->setBuddy(txtTargetWord);
    Label5->setBuddy(txtTargetType);
    Label6->setBuddy(txtTargetDesc);
    Label7->setBuddy(DBCombo1);
    fitCaptions();
    cmdAdd = button("cmdAdd", QStringLiteral("Add New"), 0, 4680, 1695);
    cmdUpdate = button("cmdUpdate", QStringLiteral("Update this record"), 2400, 4680, 1695);
    cmdDelete = button("cmdDelete", QStringLiteral("Delete this record"), 4920, 4680, 1695);
    cmdDone = button("cmdDone", QStringLiteral("&Done"), 5400, 5400, 1215);
    fitButtons();

    dbData = new DataControl(QStringLiteral("dbData"), kDefaultDictionary, QStringLiteral("Words"), 1, this);
    dbCat = new DataControl(QStringLiteral("dbCat"), kDefaultDictionary, QStringLiteral("Categories"), 1, this);
    dbDataBar = new RecordNavigator(*dbData, this);
    dbDataBar->setObjectName(QStringLiteral("dbData"));
    dbDataBar->setGeometry(twipsRect(120, 5520, 4335, 300));
    dbDataBar->setCaption(kDesignCaption);

    connect(dbData, &DataControl::validate, this, &frmData::TrackRecordPosition);
    connect(dbData, &DataControl::currentRowChanged, this, &frmData::showRecord);
    dbDataBar->setBeforeMove([this] { return storeEdits(); });
    connect(dbDataBar, &RecordNavigator::failed, this, &frmData::showError);
    connect(cmdAdd, &QPushButton::clicked, this, &frmData::AddWordRecord);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmData::UpdateWordRecord);
    connect(cmdDelete, &QPushButton::clicked, this, &frmData::DeleteWordRecord);
    connect(cmdDone, &QPushButton::clicked, this, &frmData::CloseDataEntry);

    InitDataEntry();
}

void frmData::fitCaptions()
{
    // Each caption with the top of the next control in its column (the
    // buttons below Label7).
    const std::pair<QLabel *, int> captions[] = {{Label1, 600},  {Label2, 1080}, {Label3, 2040}, {Label4, 2520},
                                                 {Label5, 3000}, {Label6, 3960}, {Label7, 4680}};
    for (const auto &[label, nextTop] : captions) {
        const QRect place(label->x(), label->y(), label->width(), twipsRect(0, 0, 1455, 375).height());
        // A pixel apart from the control below.
        fitCaption(label, font(), place, twips(nextTop) - place.y() - 1);
    }
}

void frmData::fitButtons()
{
    // Each caption as it was made, whatever lines an earlier font put it on.
    for (QPushButton *button : {cmdAdd, cmdUpdate, cmdDelete, cmdDone})
        fitButton(button, button->text().replace(QLatin1Char('\n'), QLatin1Char(' ')), font());
}

void frmData::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        fitCaptions();
        fitButtons();
    }
}

void frmData::InitDataEntry()
{
    centreOnScreen(*this);
    m_recordNumber = 1;
}

void frmData::pointAt(const QString &path, int recordsetType)
{
    for (DataControl *control : {dbData, dbCat}) {
        control->setDatabaseName(path);
        control->setRecordsetType(recordsetType);
        control->refresh();
    }
    m_opened = true;
    fillCategories();
    // A counter left from the previous file would name the wrong record.
    m_recordNumber = 1;
    dbDataBar->setCaption(kDesignCaption);
}

void frmData::showModal()
{
    if (!m_opened) {
        try {
            dbData->refresh();
            dbCat->refresh();
            m_opened = true;
            fillCategories();
        } catch (const DataError &error) {
            showError(error.message());
            return;
        }
    }
    QEventLoop loop;
    const auto done = connect(this, &frmData::dismissed, &loop, &QEventLoop::quit);
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    loop.exec();
    disconnect(done);
}

void frmData::showRecord()
{
    txtHomeWord->setText(dbData->text(QStringLiteral("HomeWord")));
    txtWordType->setText(dbData->text(QStringLiteral("HomeType")));
    txtHomeDesc->setPlainText(dbData->text(QStringLiteral("HomeDesc")));
    txtTargetWord->setText(dbData->text(QStringLiteral("TargetWord")));
    txtTargetType->setText(dbData->text(QStringLiteral("TargetType")));
    txtTargetDesc->setPlainText(dbData->text(QStringLiteral("TargetDesc")));
    DBCombo1->setCurrentText(dbData->text(QStringLiteral("Category")));
}

std::vector<std::pair<QString, QString>> frmData::boxTexts() const
{
    return {
        {QStringLiteral("HomeWord"), txtHomeWord->text()},         {QStringLiteral("HomeType"), txtWordType->text()},
        {QStringLiteral("HomeDesc"), txtHomeDesc->toPlainText()},   {QStringLiteral("TargetWord"), txtTargetWord->text()},
        {QStringLiteral("TargetType"), txtTargetType->text()},      {QStringLiteral("TargetDesc"), txtTargetDesc->toPlainText()},
        {QStringLiteral("Category"), DBCombo1->currentText()},
    };
}

bool frmData::storeEdits()
{
    if (!m_opened)
        return true;
    // As a bound data control does, a move saves what was typed: nothing a
    // teacher typed is lost by clicking an arrow.
    bool edited = false;
    for (const auto &[field, value] : boxTexts())
        edited = edited || dbData->text(field) != value;
    // A record whose store failed before is still pending: try it again.
    if (dbData->isEditing() || edited)
        return storeRecord();
    return true;
}

void frmData::fillCategories()
{
    QStringList names;
    if (dbCat->recordCount() > 0) {
        dbCat->moveFirst();
        while (!dbCat->eof()) {
            names << dbCat->text(QStringLiteral("Category"));
            dbCat->moveNext();
        }
    }
    const QSignalBlocker block(DBCombo1);
    DBCombo1->clear();
    DBCombo1->addItems(names);
    DBCombo1->setCurrentText(dbData->text(QStringLiteral("Category")));
}

void frmData::AddWordRecord()
{
    try {
        dbData->addNew();
    } catch (const DataError &error) {
        showError(error.message());
    }
}

void frmData::UpdateWordRecord() { storeRecord(); }

bool frmData::storeRecord()
{
    try {
        // A record begun by Add New is the one stored; else the record on show.
        const bool adding = dbData->isAddingNew();
        if (!adding)
            dbData->edit();
        dbData->setField(QStringLiteral("HomeSize"), characterCount(txtHomeWord->text()));
        dbData->setField(QStringLiteral("TargetSize"), characterCount(txtTargetWord->text()));
        // Only what was edited is written: an untouched empty field stays Null.
        for (const auto &[field, value] : boxTexts()) {
            if (dbData->text(field) != value)
                dbData->setField(field, value);
        }
        dbData->update();
        if (adding)
            followCurrentRecord();
        return true;
    } catch (const DataError &error) {
        showError(error.message());
        return false;
    }
}

void frmData::DeleteWordRecord()
{
    try {
        const bool wasFirst = dbData->absolutePosition() == 0;
        dbData->deleteRecord();
        if (dbData->recordCount() > 0) {
            if (wasFirst)
                dbData->moveNext();
            else
                dbData->movePrevious();
        }
        followCurrentRecord();
    } catch (const DataError &error) {
        showError(error.message());
    }
}

void frmData::CloseDataEntry() { hide(); }

void frmData::TrackRecordPosition(int action)
{
    const int count = dbData->recordCount();
    switch (action) {
    case DataControl::MoveNext:
        ++m_recordNumber;
        break;
    case DataControl::MovePrevious:
        --m_recordNumber;
        break;
    case DataControl::MoveFirst:
        m_recordNumber = 1;
        break;
    case DataControl::MoveLast:
        m_recordNumber = count;
        break;
    default:
        break;
    }
    if (m_recordNumber < 1)
        m_recordNumber = 1;
    if (m_recordNumber > count)
        m_recordNumber = count;
    writeCaption();
}

void frmData::writeCaption()
{
    dbDataBar->setCaption(QStringLiteral("Record: %1 / %2").arg(m_recordNumber).arg(dbData->recordCount()));
}

void frmData::followCurrentRecord()
{
    m_recordNumber = std::min(dbData->absolutePosition() + 1, dbData->recordCount());
    if (m_recordNumber < 1 && dbData->recordCount() > 0)
        m_recordNumber = 1;
    writeCaption();
}

void frmData::showError(const QString &message)
{
    dialogs().message(this, message, m_programTitle, QMessageBox::Ok, QMessageBox::Warning);
}

void frmData::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        emit dismissed();
}

void frmData::closeEvent(QCloseEvent *event)
{
    m_closedByCloseBox = true;
    event->accept();
    emit dismissed();
}

} // namespace tarrow
