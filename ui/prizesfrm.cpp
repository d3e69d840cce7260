/*
 * Lays out the prize dialog and turns what is typed into a prize table. The reading and checking
 * sit in prizes(), which reports bad input by throwing PoolSettingsError. It runs on each change
 * for the summary, again when OK is pressed, and once more in ask() to fetch the result. So the
 * summary, the refusal and the returned table follow the same rules.
 */
#include "ui/prizesfrm.h"

#include "reports/fonts.h"
#include "ui/modal.h"
#include "ui/themedpanel.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr QSize kClientSize{420, 268};
constexpr int kLeft = 8;
constexpr int kBoxLeft = 128;
// The width between the two margins: 420 - 2 * 8 = 404.
constexpr int kWidth = kClientSize.width() - 2 * kLeft;
constexpr int kButtonTop = 235;

/// A way of paying the dialog offers.
struct PayChoice {
    const char *objectName;
    const char *caption;
    int top;
};

// createControls() takes these by position as none, shares and amounts, so the order must not
// change on its own.
const PayChoice kPayChoices[] = {
    {"NoPrizesRadio", "&None: the winner takes all, and no money is shown", 30},
    {"SharesRadio", "&Shares of the pot (the players times the entry fee)", 52},
    {"AmountsRadio", "Fixed &amounts", 74},
};

/// A box the dialog reads, with its label.
struct Entry {
    const char *labelName;
    const char *caption;
    const char *boxName;
    int top;
    int width;
};

const Entry kFee{"FeeLabel", "Entry &fee:", "FeeEdit", 104, 100};
const Entry kPlaces{"PlacesLabel", "&Paid places:", "PlacesEdit", 134,
                    kClientSize.width() - kBoxLeft - kLeft};

template <typename Widget> Widget *placed(Widget *widget, const char *objectName, const QRect &geometry)
{
    widget->setObjectName(QLatin1String(objectName));
    widget->setGeometry(geometry);
    return widget;
}

QLineEdit *entryBox(QWidget *panel, const Entry &entry)
{
    auto *box = placed(new QLineEdit(panel), entry.boxName, QRect(kBoxLeft, entry.top, entry.width, 22));
    // The ampersand in the caption gives the label an Alt shortcut, which moves the focus to its
    // buddy, the box.
    auto *label = placed(new QLabel(QString::fromUtf8(entry.caption), panel), entry.labelName,
                         QRect(kLeft, entry.top + 2, kBoxLeft - kLeft - 4, 18));
    label->setBuddy(box);
    return box;
}

// Formats an amount for editing. Thousands commas are taken out because placesText() separates the
// places with commas: 1,000 left as it is would look like two places, 1 and 000.
QString amountText(pool::Cents cents)
{
    return QString::fromStdString(pool::moneyText(cents)).remove(QLatin1Char(','));
}

QString placesText(const pool::PrizeTable &table)
{
    QStringList places;
    for (const std::int64_t value : table.places)
        places << (table.kind == pool::PrizeTable::Kind::Shares
                       ? QString::fromStdString(pool::hundredthsText(value))
                       : amountText(value));
    return places.join(QStringLiteral(", "));
}

} // namespace

TPrizesFrm::TPrizesFrm(const std::optional<pool::PrizeTable> &current, int players, QWidget *parent)
    : DialogFrame(parent, QStringLiteral("Prizes"), Border::Fixed, kClientSize, uiFont(Face::Sans, 11))
    , m_players(players)
{
    setObjectName(QStringLiteral("PrizesFrm"));
    auto *panel = placed(new ThemedPanel(this), "Panel1", QRect(QPoint(0, 0), kClientSize));
    createControls(panel);
    showTable(current);
    // This is the class's own update(), which hides QWidget::update(): it refreshes the summary
    // and the enabled boxes rather than asking for a repaint.
    update();
}

void TPrizesFrm::createControls(QWidget *panel)
{
    placed(new QLabel(QStringLiteral("What does the pool pay?"), panel), "Label1",
           QRect(kLeft, 8, kWidth, 16));
    auto *group = new QButtonGroup(this);
    QRadioButton *buttons[3] = {};
    for (int i = 0; i < 3; ++i) {
        const PayChoice &choice = kPayChoices[i];
        buttons[i] = placed(new QRadioButton(QString::fromUtf8(choice.caption), panel), choice.objectName,
                            QRect(kLeft, choice.top, kWidth, 18));
        group->addButton(buttons[i]);
        // Connected before the member pointers are set, which works only because nothing is
        // checked or typed until showTable() runs. A change of choice toggles two buttons, so
        // update() runs for both and the last run settles the display.
        connect(buttons[i], &QRadioButton::toggled, this, &TPrizesFrm::update);
    }
    m_none = buttons[0];
    m_shares = buttons[1];
    m_amounts = buttons[2];
    m_fee = entryBox(panel, kFee);
    m_places = entryBox(panel, kPlaces);
    for (QLineEdit *box : {m_fee, m_places})
        connect(box, &QLineEdit::textChanged, this, &TPrizesFrm::update);
    m_placesHint = placed(new QLabel(panel), "PlacesHint", QRect(kBoxLeft, 158, kPlaces.width, 16));
    m_summary = placed(new QLabel(panel), "SummaryLabel", QRect(kLeft, 180, kWidth, 50));
    m_summary->setWordWrap(true);
    m_summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Both buttons are placed from the right edge: OK starts at 420 - 150 - 16 = 254 and ends at
    // 329, and Cancel starts at 337, 8 pixels further on.
    auto *okBtn = placed(new QPushButton(QStringLiteral("&OK"), panel), "OKBtn",
                         QRect(kClientSize.width() - 2 * 75 - 2 * kLeft, kButtonTop, 75, 25));
    okBtn->setDefault(true);
    auto *cancelBtn = placed(new QPushButton(QStringLiteral("&Cancel"), panel), "CancelBtn",
                             QRect(kClientSize.width() - 75 - kLeft, kButtonTop, 75, 25));
    // Goes to this class's accept(), which can refuse; connecting to QDialog::accept would let bad
    // input through.
    connect(okBtn, &QPushButton::clicked, this, &TPrizesFrm::accept);
    connect(cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// Fills the controls from the current table; without one the boxes stay empty. Each change here
// sets off update(), which may see a fee with no places yet. It catches the resulting error, and
// the last change leaves the right summary.
void TPrizesFrm::showTable(const std::optional<pool::PrizeTable> &current)
{
    if (!current) {
        m_none->setChecked(true);
        return;
    }
    (current->kind == pool::PrizeTable::Kind::Shares ? m_shares : m_amounts)->setChecked(true);
    m_fee->setText(amountText(current->entryFee));
    m_places->setText(placesText(*current));
}

// Gives Shares for the "None" choice too, so callers that care must look at m_none first, as
// prizes() does.
pool::PrizeTable::Kind TPrizesFrm::kind() const
{
    return m_amounts->isChecked() ? pool::PrizeTable::Kind::Amounts : pool::PrizeTable::Kind::Shares;
}

std::optional<pool::PrizeTable> TPrizesFrm::prizes() const
{
    // With "None" chosen the boxes are not read at all, so bad text left in them cannot block OK.
    if (m_none->isChecked())
        return std::nullopt;
    pool::PrizeTable table;
    table.kind = kind();
    const bool shares = table.kind == pool::PrizeTable::Kind::Shares;
    const QString fee = m_fee->text().trimmed();
    // A blank fee, or one of spaces only, counts as 0 and is not an error.
    table.entryFee = fee.isEmpty() ? 0 : pool::parseHundredths(fee.toStdString(), "the entry fee");
    table.places = pool::parseHundredthsList(m_places->text().toStdString(),
                                             shares ? "the share" : "the amount", shares);
    // The table is checked as a whole only after both boxes have been parsed, since this check
    // also depends on the number of players.
    if (const auto problem = pool::prizeTableProblem(table, m_players))
        throw pool::PoolSettingsError(*problem);
    return table;
}

/// Says what the table pays, or why it cannot be taken, as the input changes.
void TPrizesFrm::update()
{
    // Disabled boxes keep their text, so going to "None" and back loses nothing.
    const bool paying = !m_none->isChecked();
    m_fee->setEnabled(paying);
    m_places->setEnabled(paying);
    m_placesHint->setText(kind() == pool::PrizeTable::Kind::Shares
                              ? QStringLiteral("percent of the pot for 1st, 2nd, …, such as 50, 30, 20")
                              : QStringLiteral("an amount for 1st, 2nd, …, such as 100, 50, 25"));
    QString summary;
    QColor colour = Qt::black;
    try {
        // The fee and pot, then the places on one line; ties are the same in every table.
        const std::vector<std::string> lines = pool::describePrizes(prizes(), m_players);
        summary = QString::fromStdString(lines.front());
        QStringList places;
        // Starts after the fee line and stops before the last line, the one on ties. With five
        // lines, 1 to 3 are joined as "first; second; third." and a table with two lines or fewer
        // adds nothing.
        for (std::size_t i = 1; i + 1 < lines.size(); ++i)
            places << QString::fromStdString(lines[i]);
        if (!places.isEmpty())
            summary += QLatin1Char(' ') + places.join(QStringLiteral("; ")) + QLatin1Char('.');
    } catch (const pool::PoolSettingsError &error) {
        summary = QString::fromUtf8(error.what());
        // The messages are worded to fit inside a sentence, so the first letter is raised here;
        // this needs a message that is not empty.
        summary[0] = summary[0].toUpper();
        colour = QColor(0xb0, 0, 0);
    }
    QPalette palette = m_summary->palette();
    palette.setColor(QPalette::WindowText, colour);
    m_summary->setPalette(palette);
    m_summary->setText(summary);
}

void TPrizesFrm::accept()
{
    try {
        // The table is thrown away: only whether prizes() throws matters here.
        prizes();
    } catch (const pool::PoolSettingsError &error) {
        QString problem = QString::fromUtf8(error.what());
        problem[0] = problem[0].toUpper();
        Modal::message(this, QMessageBox::Warning, windowTitle(),
                       problem + QStringLiteral(". Nothing was changed."));
        // The box to focus is chosen by wording: prizes() passes "the entry fee" as the name of
        // the fee, so the two texts must change together. Any other problem leads to the places
        // box.
        const bool aboutFee = problem.contains(QLatin1String("entry fee"));
        (aboutFee ? m_fee : m_places)->setFocus();
        return;
    }
    QDialog::accept();
}

// The result has two levels: an empty outer value means Cancel, while a Choice holding no table
// means the user picked "None". A caller must tell them apart, or Cancel would remove the prizes.
std::optional<TPrizesFrm::Choice> TPrizesFrm::ask(const std::optional<pool::PrizeTable> &current, int players,
                                                  QWidget *parent)
{
    TPrizesFrm dialog(current, players, parent);
    if (Modal::exec(&dialog) != QDialog::Accepted)
        return std::nullopt;
    // Reading again is sound because accept() has just parsed the same, unchanged input.
    return Choice{dialog.prizes()};
}
