/*
 * Dialog editing the limits of every catalogue parameter in a table. Fill writes one row per
 * parameter: the index, name and unit cells cannot be edited, while the four limit cells and the
 * persistence cell can. Save asks ReadTable to parse every row, and ShowProblems marks the rows
 * that failed. Only with no problems does it write the file through AtomicFileSink, keeping an
 * existing file's text via EditedLimitsFileText, and then pass the table to the applied callback.
 * The m_problems label shows either the problems or the result of the save.
 */
#include "ui/limits_editor.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/output_sink.h"
#include "model/parameter_catalogue.h"
#include "ui/qt_text.h"
#include "ui/run_limits.h"

namespace orvella::ui {

namespace {

// Background given to every editable cell of a row with a problem.
const QColor BadCellColour{0xFF, 0xB0, 0xB0};
// The loops address the limit cells as RedLowColumn + side, which relies on the enum keeping
// RedLow to RedHigh adjacent and in this order.
constexpr int LimitColumnCount = 4;

QString NumberText(const std::optional<double>& value) {
    // Written with up to 15 significant digits; no value gives an empty cell.
    return value ? QString::number(*value, 'g', 15) : QString();
}

// A limit's text: empty for none, a number with '.' or ',' as decimal sign.
bool ParseLimit(const QString& text, std::optional<double>& value) {
    // Commas become dots and the C locale parses the text, so "1,5" gives 1.5 but "1,000.5" fails.
    // Text that parses to infinity or NaN is refused too. On failure, value is left as it was.
    QString normalised = text.trimmed();
    if (normalised.isEmpty()) {
        value.reset();
        return true;
    }
    normalised.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double number = QLocale::c().toDouble(normalised, &ok);
    if (ok && std::isfinite(number))
        value = number;
    return ok && std::isfinite(number);
}

QTableWidgetItem* FixedItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

}  // namespace

LimitsEditor::LimitsEditor(const app::LimitsTable& table, std::string path,
                           std::function<void(const app::LimitsTable&)> applied, QWidget* parent)
    : QDialog(parent),
      m_path(std::move(path)),
      m_applied(std::move(applied)),
      m_table(new QTableWidget(model::ParameterCount, PersistenceColumn + 1, this)),
      m_problems(new QLabel(this)) {
    setObjectName(QStringLiteral("LimitsEditor"));
    setWindowTitle(QStringLiteral("Limits - %1").arg(QString::fromStdString(m_path)));
    m_table->setObjectName(QStringLiteral("LimitsTable"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("#"), QStringLiteral("Parameter"),
                                        QStringLiteral("Unit"), QStringLiteral("Red low"),
                                        QStringLiteral("Yellow low"), QStringLiteral("Yellow high"),
                                        QStringLiteral("Red high"), QStringLiteral("Persistence")});
    m_table->verticalHeader()->hide();
    // Filled before resizeColumnsToContents so the widths fit the text.
    Fill(table);
    m_table->resizeColumnsToContents();
    m_problems->setObjectName(QStringLiteral("LimitsProblems"));
    m_problems->setWordWrap(true);
    QPalette palette = m_problems->palette();
    palette.setColor(QPalette::WindowText, Qt::darkRed);
    m_problems->setPalette(palette);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Close, this);
    // Save's result is ignored here, and the dialog stays open after saving.
    connect(buttons->button(QDialogButtonBox::Save), &QPushButton::clicked, this,
            [this] { Save(); });
    // Close emits rejected, which closes the dialog without saving.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addWidget(m_problems);
    layout->addWidget(buttons);
    resize(760, 560);
}

void LimitsEditor::Fill(const app::LimitsTable& table) {
    for (int index = 0; index < model::ParameterCount; ++index) {
        const auto& entry = model::ParameterCatalogue[static_cast<std::size_t>(index)];
        m_table->setItem(index, IndexColumn, FixedItem(QString::number(index)));
        m_table->setItem(index, NameColumn, FixedItem(WithoutTrailingBlanks(FromUtf8(entry.Name))));
        m_table->setItem(index, UnitColumn, FixedItem(FromUtf8(entry.Unit)));
        const app::ParameterLimits limits =
            table.Of(index) ? *table.Of(index) : app::ParameterLimits{};
        const std::optional<double> values[LimitColumnCount] = {limits.RedLow, limits.YellowLow,
                                                                limits.YellowHigh, limits.RedHigh};
        for (int side = 0; side < LimitColumnCount; ++side)
            m_table->setItem(index, RedLowColumn + side,
                             new QTableWidgetItem(NumberText(values[side])));
        m_table->setItem(index, PersistenceColumn,
                         new QTableWidgetItem(QString::number(limits.Persistence)));
    }
}

// Reads every cell of a row before judging it, so one row can report several problems. The order
// check runs only on rows whose cells all parsed. Only rows without problems go into table, and
// Save discards the table whenever any problem exists.
std::vector<LimitsEditProblem> LimitsEditor::ReadTable(app::LimitsTable& table) const {
    std::vector<LimitsEditProblem> problems;
    for (int index = 0; index < model::ParameterCount; ++index) {
        app::ParameterLimits limits;
        std::optional<double>* sides[LimitColumnCount] = {&limits.RedLow, &limits.YellowLow,
                                                          &limits.YellowHigh, &limits.RedHigh};
        bool readable = true;
        for (int side = 0; side < LimitColumnCount; ++side) {
            const QString text = m_table->item(index, RedLowColumn + side)->text();
            if (!ParseLimit(text, *sides[side])) {
                problems.push_back(
                    {index, QStringLiteral("\"%1\" is not a number").arg(text.trimmed())});
                readable = false;
            }
        }
        const QString persistence = m_table->item(index, PersistenceColumn)->text().trimmed();
        bool ok = true;
        // An empty persistence cell means 1. Text such as "1.5" or "abc" fails toInt.
        limits.Persistence = persistence.isEmpty() ? 1 : persistence.toInt(&ok);
        if (!ok) {
            problems.push_back(
                {index,
                 QStringLiteral("persistence \"%1\" is not a whole number").arg(persistence)});
            readable = false;
        }
        if (!readable)
            continue;
        // The reason text for out-of-order limits comes from the limits module.
        if (const std::optional<std::string> why = app::LimitsOrderProblem(limits)) {
            problems.push_back({index, FromUtf8(*why)});
            continue;
        }
        table.Set(index, limits);
    }
    return problems;
}

bool LimitsEditor::Save() {
    app::LimitsTable table;
    const std::vector<LimitsEditProblem> problems = ReadTable(table);
    // Also clears the marks left by an earlier attempt when there are no problems now.
    ShowProblems(problems);
    if (!problems.empty())
        return false;
    // The user's configuration folder may not exist before the first file is saved into it.
    QDir().mkpath(QFileInfo(QFile::decodeName(m_path.c_str())).path());
    // The file as it is now, so that its comments and the rows not edited are kept.
    QFile existing(QFile::decodeName(m_path.c_str()));
    std::optional<std::string> failure;
    std::string text;
    // An existing file that cannot be read becomes a failure, and nothing is written.
    if (existing.exists()) {
        if (existing.open(QIODevice::ReadOnly))
            text = app::EditedLimitsFileText(existing.readAll().toStdString(), table);
        else
            failure = existing.errorString().toStdString();
    } else {
        text = app::LimitsFileText(table);
    }
    // The sink's own open error is consulted only when no earlier failure was found.
    app::AtomicFileSink sink(m_path);
    if (!failure)
        failure = sink.OpenError();
    if (!failure) {
        sink.Write(text);
        // Commit returns the failure text, if any.
        failure = sink.Commit();
    }
    if (failure) {
        m_problems->setText(QStringLiteral("Not saved: %1").arg(FromUtf8(*failure)));
        return false;
    }
    m_problems->setText(QStringLiteral("Saved to %1").arg(QString::fromStdString(m_path)));
    // The window receives the table only after the file has been committed.
    if (m_applied)
        m_applied(table);
    return true;
}

void LimitsEditor::ShowProblems(const std::vector<LimitsEditProblem>& problems) {
    // Every editable cell is reset first, so rows fixed since the last attempt lose their colour.
    for (int index = 0; index < model::ParameterCount; ++index) {
        for (int column = RedLowColumn; column <= PersistenceColumn; ++column)
            m_table->item(index, column)->setBackground(QBrush());
    }
    QStringList lines;
    for (const LimitsEditProblem& problem : problems) {
        for (int column = RedLowColumn; column <= PersistenceColumn; ++column)
            m_table->item(problem.Index, column)->setBackground(BadCellColour);
        lines << QStringLiteral("#%1 %2: %3")
                     .arg(problem.Index)
                     .arg(m_table->item(problem.Index, NameColumn)->text(), problem.Reason);
    }
    if (!problems.empty()) {
        m_table->scrollToItem(m_table->item(problems.front().Index, RedLowColumn));
        // The count is the number of problem entries, one per bad cell or order problem, not the
        // number of distinct rows.
        lines.prepend(
            problems.size() == 1
                ? QStringLiteral("Not saved, 1 row needs mending:")
                : QStringLiteral("Not saved, %1 rows need mending:").arg(problems.size()));
    }
    // An empty list clears the label.
    m_problems->setText(lines.join(QLatin1Char('\n')));
}

QString LimitsEditor::ProblemText() const {
    // Returns whichever text the label holds now: the problems, or the result of the last save.
    return m_problems->text();
}

}  // namespace orvella::ui
