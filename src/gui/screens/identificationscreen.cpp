#include "gui/screens/identificationscreen.h"

#include "core/database/filenames.h"
#include "core/database/filestamp.h"
#include "core/database/frequencies.h"
#include "core/database/languagedatabase.h"
#include "core/statistics/identificationsettings.h"
#include "core/statistics/identifier.h"
#include "core/statistics/segments.h"
#include "core/text/localtext.h"
#include "gui/kit/captions.h"
#include "gui/kit/controls.h"
#include "gui/kit/profilewarning.h"
#include "gui/kit/progressanimation.h"
#include "gui/kit/waitcursor.h"
#include "gui/screens/noanswertext.h"

#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <optional>

namespace quendra {

namespace {

// After the warning of a language whose statistics cannot be used.
constexpr LocalText LeftOutText{
    "Jazyk se při určování vynechává, dokud jeho statistiky nebudou opraveny.",
    "The language is left out of identification until its statistics are repaired.",
    "La lingvo estas ellasata el la identigo, ĝis ĝiaj statistikoj estos riparitaj.",
};
constexpr LocalText RepairQuestionText{
    "Opravit statistiky vynecháním záznamů, které nelze použít? Soubor databáze, jak je teď, se nejprve uloží "
    "jako záloha.",
    "Repair the statistics by dropping the entries that cannot be used? The database file as it is now is kept "
    "as a backup first.",
    "Ĉu ripari la statistikojn, forlasante la erojn neuzeblajn? La datumbaza dosiero, kia ĝi nun estas, unue "
    "estos konservita kiel sekurkopio.",
};
// %1 is the system's reason.
constexpr LocalText NoBackupText{
    "Zálohu souboru databáze nebylo možné vytvořit, nic se nezměnilo: %1",
    "No backup of the database file could be made, so nothing was changed: %1",
    "Sekurkopio de la datumbaza dosiero ne estis farebla, do nenio ŝanĝiĝis: %1",
};

// How many alternatives the screen names at most.
constexpr int ShownAlternatives = 3;

// The method selector's entries, in the order of the scorer table; a method
// without a row here shows its setting word.
struct MethodCaption {
    RankingMethod method;
    LocalText name;
};
constexpr MethodCaption MethodCaptions[] = {
    {RankingMethod::Distance, {"Vzdálenost", "Distance", "Distanco"}},
    {RankingMethod::Likelihood, {"Věrohodnost", "Likelihood", "Verŝajneco"}},
};

// %1 is the settings file, %2 the system's reason.
constexpr LocalText NotRememberedText{
    "Zvolenou metodu nebylo možné uložit do souboru %1, platí jen do zavření okna: %2",
    "The method picked could not be kept in %1, so it holds only until the window is closed: %2",
    "La elektita metodo ne estis konservebla en %1, do ĝi validas nur ĝis la fenestro fermiĝos: %2",
};

// A language's name and its confidence in per cent; the space before the
// sign does not break, so a wrapped list keeps the two together.
constexpr LocalText ConfidenceText{"%1 (%2\u00A0%)", "%1 (%2%)", "%1 (%2%)"};

// Whole per cent, but 0 and 100 only for what is certain: a language of
// 99.7 % beside others is ">99", one of 0.2 % "<1".
QString ConfidencePercent(double confidence)
{
    const long percent = std::lround(100.0 * confidence);
    if (percent >= 100 && confidence < 1.0)
        return QStringLiteral(">99");
    if (percent <= 0 && confidence > 0.0)
        return QStringLiteral("<1");
    return QString::number(percent);
}

// A language's share of the text's letters' spans, in per cent.
constexpr LocalText ShareText{"%1 %2 %", "%1 %2%", "%1 %2%"};

// The background of each language's spans, in the order they are first met:
// light enough for black text, far enough apart to be told at a glance; after
// the last one they come round again.
constexpr QRgb SpanColours[] = {0xFFE58F, 0xA8D5FF, 0xB7EBA7, 0xFFC2D1, 0xD9C8FF, 0xFFCF9E, 0xA8EDE6, 0xE0E0A0};

}  // namespace

IdentificationScreen::IdentificationScreen(AppContext &context, QWidget *owner)
    : Screen(context, QStringLiteral("frmIdentification"), owner)
    , m_lblText(MakeLabel("lblText", this))
    , m_txtText(MakeTextBox("txtText", {Twips(11655) / 4, Twips(5295) / 4}, this))
    , m_lblStart(MakeLabel("lblStart", this))
    , m_cmdStart(MakeCommandButton("cmdStart", this))
    , m_lblMethod(MakeLabel("lblMethod", this))
    , m_cmbMethod(MakeSelector("cmbMethod", {Twips(2175), Twips(330)}, this))
    , m_anmInProgress(new ProgressAnimation(this))
    , m_lblLanguage(MakeLabel("lblLanguage", this))
    , m_lblLanguageText(MakeLabel("lblLanguageText", this))
    , m_lblAlternativeLanguages(MakeLabel("lblAlternativeLanguages", this))
    , m_lblAlternativeLanguagesText(MakeLabel("lblAlternativeLanguagesText", this))
    , m_lblSegments(MakeLabel("lblSegments", this))
    , m_fraSegments(new QWidget(this))
    , m_segmentsLayout(new QGridLayout(m_fraSegments))
{
    m_lblText->setBuddy(m_txtText);
    m_lblMethod->setBuddy(m_cmbMethod);

    for (QLabel *prompt : {m_lblText, m_lblStart})
        prompt->setWordWrap(true);
    m_lblLanguage->setMinimumWidth(Twips(2175));
    m_lblAlternativeLanguages->setIndent(Twips(300 - 120));

    QFont resultFont = m_lblLanguageText->font();
    resultFont.setBold(true);
    m_lblAlternativeLanguagesText->setFont(resultFont);
    m_lblAlternativeLanguagesText->setWordWrap(true);
    resultFont.setPointSizeF(14.25);
    m_lblLanguageText->setFont(resultFont);
    m_answerFont = resultFont;
    m_lblLanguageText->setWordWrap(true);
    m_lblLanguageText->setMinimumHeight(Twips(375));

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(Twips(120), Twips(240), Twips(120), Twips(120));
    layout->setHorizontalSpacing(Twips(105));
    layout->setVerticalSpacing(Twips(105));
    layout->addWidget(m_lblText, 0, 0, 1, 3);
    layout->addWidget(m_txtText, 1, 0, 1, 3);
    layout->addWidget(m_lblStart, 2, 0, 1, 3);
    layout->addWidget(m_cmdStart, 3, 0, Qt::AlignLeft);
    layout->addWidget(m_anmInProgress, 3, 1, Qt::AlignLeft | Qt::AlignVCenter);
    // After the animation, which keeps its place when hidden, so the selector never moves.
    auto *method = new QHBoxLayout;
    method->setSpacing(Twips(105));
    method->addWidget(m_lblMethod);
    method->addWidget(m_cmbMethod);
    method->addStretch(1);
    layout->addLayout(method, 3, 2, Qt::AlignVCenter);
    layout->addWidget(m_lblLanguage, 4, 0, Qt::AlignVCenter);
    layout->addWidget(m_lblLanguageText, 4, 1, 1, 2, Qt::AlignVCenter);
    layout->addWidget(m_lblAlternativeLanguages, 5, 0, Qt::AlignTop);
    layout->addWidget(m_lblAlternativeLanguagesText, 5, 1, 1, 2, Qt::AlignTop);
    // Only for a text of several languages: one of one language looks as ever.
    m_fraSegments->setObjectName(QStringLiteral("fraSegments"));
    m_segmentsLayout->setContentsMargins(0, 0, 0, 0);
    m_segmentsLayout->setHorizontalSpacing(Twips(60));
    m_lblSegments->setIndent(Twips(300 - 120));
    layout->addWidget(m_lblSegments, 6, 0, Qt::AlignTop);
    layout->addWidget(m_fraSegments, 6, 1, 1, 2, Qt::AlignTop | Qt::AlignLeft);
    m_lblSegments->hide();
    m_fraSegments->hide();
    layout->setRowStretch(1, 1);
    layout->setColumnStretch(2, 1);

    // Laid out with the Czech texts; activation puts in those of the interface language.
    ApplyCaptions(this, QStringLiteral("czc"));
    resize(Twips(11880), Twips(8115));

    connect(m_cmdStart, &QPushButton::clicked, this, &IdentificationScreen::identify);
    connect(m_cmbMethod, &QComboBox::activated, this, &IdentificationScreen::methodPicked);
    // Colours on an edited text would mark the wrong letters.
    connect(m_txtText, &QPlainTextEdit::textChanged, this, &IdentificationScreen::clearSegments);
}

void IdentificationScreen::load()
{
    m_txtText->clear();
    ClearResultLabels();

    m_method = ReadIdentificationMethod(m_context.dataFolder);
    m_cmbMethod->clear();
    for (const Scorer &scorer : Scorers()) {
        const auto caption = std::find_if(std::begin(MethodCaptions), std::end(MethodCaptions),
                                          [&](const MethodCaption &row) { return row.method == scorer.method; });
        const QString name = caption != std::end(MethodCaptions)
                                 ? InLanguage(caption->name, m_context.interfaceLanguage)
                                 : QString::fromLatin1(scorer.settingWord.data(), qsizetype(scorer.settingWord.size()));
        m_cmbMethod->addItem(name, int(scorer.method));
    }
    m_cmbMethod->setCurrentIndex(m_cmbMethod->findData(int(m_method)));
}

void IdentificationScreen::ClearResultLabels()
{
    m_lblLanguageText->clear();
    m_lblAlternativeLanguagesText->clear();
    m_resultShown = false;
    clearSegments();
}

void IdentificationScreen::methodPicked(int index)
{
    const auto method = RankingMethod(m_cmbMethod->itemData(index).toInt());
    if (method == m_method)
        return;
    m_method = method;
    const QString reason = WriteIdentificationMethod(m_context.dataFolder, method);
    // The answer shown is always the one of the method the selector shows.
    if (m_resultShown)
        identify();
    if (!reason.isEmpty()) {
        const QString file =
            QDir::toNativeSeparators(FileInFolder(m_context.dataFolder, QString::fromLatin1(SettingsFileName)));
        showMessage(QMessageBox::Warning, InLanguage(NotRememberedText, m_context.interfaceLanguage).arg(file, reason));
    }
}

void IdentificationScreen::clearSegments()
{
    if (!m_txtText->extraSelections().isEmpty())
        m_txtText->setExtraSelections({});
    m_lblSegments->hide();
    m_fraSegments->hide();
    while (QLayoutItem *item = m_segmentsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

void IdentificationScreen::identify()
{
    // The one pass of pending events below could deliver a second click.
    if (m_identifying)
        return;
    m_identifying = true;

    m_anmInProgress->StartProgressAnimation(m_context.programFolder);
    ClearResultLabels();
    // Paints the emptied labels and the animation before the work starts.
    QCoreApplication::processEvents();

    std::optional<Identification> ranking;
    Identifier::Buffers buffers;
    buffers.rules.alternatives = ShownAlternatives;
    std::vector<Segment> segments;
    const QString text = m_txtText->toPlainText();
    QString failure;
    QString unusable;
    try {
        const WaitCursor wait;
        const QLocale locale = m_context.orderList.locale();
        if (!m_context.cacheFolder.isEmpty() && m_context.asLoaded()
            && !m_context.identifier.isCurrent(m_context.database, locale, m_method))
            RefreshThroughIndexFile(m_context.identifier, m_context.database, m_context.loadedFrom, locale, m_method,
                                    m_context.cacheFolder);
        else
            m_context.identifier.refresh(m_context.database, locale, m_method);
        // Each language left out is told once, not for every text.
        for (const ProfileError &error : m_context.identifier.unusableLanguages()) {
            if (m_toldUnusable.insert(m_context.database.profileRevision(error.languagePosition())).second)
                unusable += ProfileWarningText(m_context.database, error, m_context.interfaceLanguage) + u' '
                            + InLanguage(LeftOutText, m_context.interfaceLanguage) + u'\n';
        }
        ranking.emplace();
        m_context.identifier.rank(text, buffers, *ranking);
        segments = m_context.identifier.segment(text);
    } catch (const ProfileError &error) {
        failure = ProfileWarningText(m_context.database, error, m_context.interfaceLanguage);
    } catch (const std::exception &error) {
        failure = WorkFailedText(error, m_context.interfaceLanguage);
    }
    if (ranking) {
        showRanking(*ranking);
        showSegments(text, segments);
    }

    m_txtText->setFocus();
    m_anmInProgress->StopProgressAnimation();
    m_identifying = false;

    if (!unusable.isEmpty()) {
        showMessage(QMessageBox::Warning, unusable.trimmed());
        if (AskYesOrNo(m_context, this, InLanguage(RepairQuestionText, m_context.interfaceLanguage)))
            repairUnusable();
    }
    if (!failure.isEmpty())
        showMessage(QMessageBox::Warning, failure);
}

void IdentificationScreen::repairUnusable()
{
    const QString path = m_context.databasePath();
    if (QFileInfo::exists(path)) {
        const BackupReport backup = KeepBackup(path);
        if (backup.path.isEmpty()) {
            showMessage(QMessageBox::Warning, InLanguage(NoBackupText, m_context.interfaceLanguage).arg(backup.error));
            return;
        }
    }
    for (const ProfileError &error : m_context.identifier.unusableLanguages())
        m_context.database.repairStoredProfile(error.languagePosition());
    if (m_context.keepLearning)
        m_context.keepLearning();
}

void IdentificationScreen::showRanking(const Identification &ranking)
{
    m_resultShown = true;
    // A reason is a sentence, not a name: in the size of the alternatives, on one line where it fits.
    m_lblLanguageText->setFont(ranking.answered() ? m_answerFont : m_lblAlternativeLanguagesText->font());
    m_lblLanguageText->setText(ranking.answered()
                                   ? entryOf(ranking, 0)
                                   : NoAnswerText(ranking.noAnswer, ranking.script, m_context.interfaceLanguage));

    // The alternatives the answer carries, and the closest languages when
    // none is sure enough; none for a text no language can be compared with
    // or that is unlike them all, where the closest would only mislead.
    // A separator only where the label already shows something, so that an
    // empty name in front adds nothing.
    const bool closestShown = ranking.answered() || ranking.noAnswer == NoAnswer::BelowMinConfidence;
    QString alternatives;
    for (size_t i = ranking.firstAlternative; closestShown && i < ranking.endAlternative; ++i) {
        if (!alternatives.isEmpty())
            alternatives += QLatin1String(", ");
        alternatives += entryOf(ranking, i);
    }
    m_lblAlternativeLanguagesText->setText(alternatives);
}

QString IdentificationScreen::entryOf(const Identification &ranking, size_t index) const
{
    const QString name = nameOf(ranking.codes[index]);
    if (index >= ranking.confidences.size())
        return name;
    return InLanguage(ConfidenceText, m_context.interfaceLanguage)
        .arg(name, ConfidencePercent(ranking.confidences[index]));
}

void IdentificationScreen::showSegments(const QString &text, const std::vector<Segment> &segments)
{
    // The languages in the order they are first met, with their characters.
    std::vector<std::pair<QString, qsizetype>> languages;
    qsizetype withLanguage = 0;
    for (const Segment &segment : segments) {
        if (segment.noAnswer != NoAnswer::None)
            continue;
        auto found = std::find_if(languages.begin(), languages.end(),
                                  [&](const auto &language) { return language.first == segment.code; });
        if (found == languages.end())
            found = languages.insert(languages.end(), {segment.code, 0});
        found->second += segment.end - segment.start;
        withLanguage += segment.end - segment.start;
    }
    if (languages.size() < 2)
        return;

    const auto colourOf = [&](const QString &code) {
        const auto at = std::find_if(languages.begin(), languages.end(),
                                     [&](const auto &language) { return language.first == code; });
        return QColor(SpanColours[size_t(at - languages.begin()) % std::size(SpanColours)]);
    };
    // The spans count code points; the document counts UTF-16 units.
    QList<QTextEdit::ExtraSelection> selections;
    qsizetype unit = 0;
    qsizetype codePoint = 0;
    const auto unitAt = [&](qsizetype wanted) {
        while (codePoint < wanted && unit < text.size()) {
            unit += text[unit].isHighSurrogate() && unit + 1 < text.size() && text[unit + 1].isLowSurrogate() ? 2 : 1;
            ++codePoint;
        }
        return unit;
    };
    for (const Segment &segment : segments) {
        const qsizetype start = unitAt(segment.start);
        const qsizetype end = unitAt(segment.end);
        if (segment.noAnswer != NoAnswer::None)
            continue;
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(m_txtText->document());
        selection.cursor.setPosition(int(start));
        selection.cursor.setPosition(int(end), QTextCursor::KeepAnchor);
        selection.format.setBackground(colourOf(segment.code));
        selection.format.setForeground(QColor(Qt::black));
        selections.append(selection);
    }
    m_txtText->setExtraSelections(selections);

    const QString pattern = InLanguage(ShareText, m_context.interfaceLanguage);
    int column = 0;
    for (const auto &[code, characters] : languages) {
        auto *swatch = new QFrame(m_fraSegments);
        swatch->setFixedSize(Twips(180), Twips(180));
        swatch->setAutoFillBackground(true);
        swatch->setFrameShape(QFrame::Box);
        QPalette palette = swatch->palette();
        palette.setColor(QPalette::Window, colourOf(code));
        swatch->setPalette(palette);
        const long percent = std::lround(100.0 * double(characters) / double(withLanguage));
        auto *name = new QLabel(pattern.arg(nameOf(code), QString::number(percent)), m_fraSegments);
        name->setTextFormat(Qt::PlainText);
        name->setFont(m_lblAlternativeLanguagesText->font());
        m_segmentsLayout->addWidget(swatch, column / 6, column % 6, Qt::AlignVCenter);
        m_segmentsLayout->addWidget(name, column / 6, column % 6 + 1, Qt::AlignVCenter);
        column += 2;
    }
    m_lblSegments->show();
    m_fraSegments->show();
}

// The name of the first language with this code, as every screen names it.
QString IdentificationScreen::nameOf(const QString &code) const
{
    const int position = m_context.database.findLanguage(code);
    // A code that the database does not find is shown as it is, so the result is not lost for want
    // of a name.
    if (position < 0)
        return code;
    return LanguageName(m_context.database, position, m_context.interfaceLanguage);
}

}  // namespace quendra
