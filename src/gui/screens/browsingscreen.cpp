/*
 * Lets the user pick two languages, by selector or by a click on the similarity map, lists their
 * stored n-grams and shows their similarity index. A changed selector runs pick(), which keeps the
 * column's profile or its error in m_selectedProfiles; compare() works from those slots instead of
 * reading the profiles again. A map click goes through pickPair(), which sets both selectors and
 * then compares. load() has to run before the window is used, since it fills the selectors and
 * hands the view its map. A selector's index is the language's database position, while the map's
 * matrix has its own numbering.
 */
#include "gui/screens/browsingscreen.h"

#include "core/database/languagedatabase.h"
#include "core/statistics/distance.h"
#include "core/statistics/similarity.h"
#include "core/statistics/statisticslist.h"
#include "core/text/localtext.h"
#include "gui/kit/captions.h"
#include "gui/kit/controls.h"
#include "gui/kit/languageselector.h"
#include "gui/kit/profilewarning.h"
#include "gui/kit/waitcursor.h"
#include "gui/screens/languagemap.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>

#include <algorithm>
#include <exception>

namespace quendra {

namespace {

// compare() shows one of these three texts, depending on which selectors are still without a
// choice.
constexpr LocalText ChooseBoth{
    "Nejprve vyberte dva jazyky, které chcete porovnat: jeden vlevo a jeden vpravo.",
    "First choose the two languages to compare: one on the left and one on the right.",
    "Unue elektu la du lingvojn por kompari: unu maldekstre kaj unu dekstre.",
};
constexpr LocalText ChooseLeft{
    "Nejprve vyberte vlevo jazyk, se kterým chcete porovnávat.",
    "First choose on the left the language to compare with.",
    "Unue elektu maldekstre la lingvon por kompari kun ĝi.",
};
constexpr LocalText ChooseRight{
    "Nejprve vyberte vpravo jazyk, se kterým chcete porovnávat.",
    "First choose on the right the language to compare with.",
    "Unue elektu dekstre la lingvon por kompari kun ĝi.",
};

// The side of the map in twips: the height of the selectors and lists beside it.
constexpr int MapSide = 330 + 105 + 255 + 105 + 5295;

// Wraps by default because the captions differ in length between languages; the constructor
// switches it off again for the index and its caption.
QLabel *makeLabel(QWidget *parent, const char *name)
{
    QLabel *label = MakeLabel(name, parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace

// Builds the widgets as children of the dialog, which therefore deletes them. No selector may
// change its index before the loop has ended, because pick() reads both selectors, whichever
// column it is called for.
BrowsingScreen::BrowsingScreen(AppContext &context, QWidget *owner)
    : Screen(context, QStringLiteral("frmBrowsing"), owner)
    , m_lblLanguage(makeLabel(this, "lblLanguage"))
    , m_lblStatistics(makeLabel(this, "lblStatistics"))
    , m_lblCompare(makeLabel(this, "lblCompare"))
    , m_cmdCompare(MakeCommandButton("cmdCompare", this))
    , m_lblDifference(makeLabel(this, "lblDifference"))
    , m_lblDifferenceText(makeLabel(this, "lblDifferenceText"))
    , m_lblMap(makeLabel(this, "lblMap"))
    , m_picLanguageMap(new LanguageMapView(this))
    , m_lblMapText(makeLabel(this, "lblMapText"))
{
    for (int column = 0; column < 2; ++column) {
        QComboBox *selector =
            MakeSelector(column == 0 ? "cmbLanguage_0" : "cmbLanguage_1", {Twips(3375), Twips(330)}, this);
        m_cmbLanguage[column] = selector;

        // A model of plain strings keeps a list of tens of thousands of lines quick.
        m_statistics[column] = new QStringListModel(this);
        auto *list = new QListView(this);
        list->setObjectName(QStringLiteral("lstStatistics_%1").arg(column));
        list->setModel(m_statistics[column]);
        // The view measures one item and takes that size for the others, instead of measuring tens
        // of thousands of lines.
        list->setUniformItemSizes(true);
        // Items of a QStringListModel are editable by default, so a double click would otherwise
        // open an editor on a statistics line.
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setMinimumSize(Twips(3375) / 2, Twips(5295) / 4);
        m_lstStatistics[column] = list;

        // The column is captured by value, since the loop variable is gone by the time the signal
        // arrives.
        connect(selector, &QComboBox::currentIndexChanged, this, [this, column] { pick(column); });
    }
    m_lblLanguage->setBuddy(m_cmbLanguage[0]);
    m_lblStatistics->setBuddy(m_lstStatistics[0]);

    connect(m_cmdCompare, &QPushButton::clicked, this, &BrowsingScreen::compare);
    connect(m_picLanguageMap, &LanguageMapView::pairClicked, this, &BrowsingScreen::pickPair);
    connect(m_picLanguageMap, &LanguageMapView::pairHovered, this, &BrowsingScreen::showMapPair);
    // As tall as the selectors and lists beside it, and as wide.
    m_picLanguageMap->setMinimumSize(Twips(MapSide), Twips(MapSide));

    QFont indexFont = m_lblDifferenceText->font();
    indexFont.setBold(true);
    indexFont.setPointSizeF(14.25);
    m_lblDifferenceText->setFont(indexFont);
    m_lblDifferenceText->setWordWrap(false);
    m_lblDifference->setWordWrap(false);
    // Keeps 97 by 25 pixels for the index while the label is empty, so the row does not jump when
    // a number appears.
    m_lblDifferenceText->setMinimumSize(Twips(1455), Twips(375));

    // Two columns of selector and list as designed, and right of them the map
    // with its caption above; the long captions below use the whole width, the
    // map's pair stands beside the compare button. The columns take all the growth.
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(Twips(120), Twips(120), Twips(120), Twips(150));
    layout->setHorizontalSpacing(Twips(105));
    layout->setVerticalSpacing(Twips(105));
    layout->addWidget(m_lblLanguage, 0, 0, 1, 2);
    layout->addWidget(m_lblMap, 0, 2);
    layout->addWidget(m_cmbLanguage[0], 1, 0);
    layout->addWidget(m_cmbLanguage[1], 1, 1);
    // Spans the rows of the selectors, the caption and the lists, the same heights that MapSide
    // adds up.
    layout->addWidget(m_picLanguageMap, 1, 2, 3, 1);
    layout->addWidget(m_lblStatistics, 2, 0, 1, 2);
    layout->addWidget(m_lstStatistics[0], 3, 0);
    layout->addWidget(m_lstStatistics[1], 3, 1);
    layout->addWidget(m_lblCompare, 4, 0, 1, 3);
    layout->addWidget(m_cmdCompare, 5, 0, Qt::AlignLeft);
    layout->addWidget(m_lblMapText, 5, 2, Qt::AlignTop);
    // The index follows its caption on the same line, however long the caption.
    auto *differenceRow = new QHBoxLayout;
    differenceRow->setSpacing(Twips(105));
    differenceRow->addWidget(m_lblDifference);
    differenceRow->addWidget(m_lblDifferenceText);
    differenceRow->addStretch();
    layout->addLayout(differenceRow, 6, 0, 1, 3);
    layout->setRowStretch(3, 1);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);

    // Laid out with the Czech texts; activation puts in those of the interface language.
    ApplyCaptions(this, QStringLiteral("czc"));
    // The designed width with the map's side in place of 4680 twips: 11880 + 6090 - 4680 = 13290
    // twips, so the window opens at 886 by 541 pixels.
    resize(Twips(11880 + MapSide - 4680), Twips(8115));
}

// Brings the screen to its empty state. A failure to compute the map is reported, but the
// selectors and lists stay usable beside an empty map.
void BrowsingScreen::load()
{
    for (int column = 0; column < 2; ++column) {
        FillLanguageSelector(m_cmbLanguage[column], m_context.database, m_context.interfaceLanguage);
        // Emptied after the selector is filled, so that anything pick() may have stored during the
        // filling is dropped as well.
        m_statistics[column]->setStringList({});
        m_selectedProfiles[column] = {};
    }
    m_lblDifferenceText->clear();

    // The database cannot change while the screen is open; the map is kept
    // from one opening to the next until a profile changes. A language whose
    // profile cannot be used is left off it; picking it says why.
    LanguageMap map;
    try {
        const WaitCursor wait;
        map = m_context.languageMap.of(m_context.database);
    } catch (const std::exception &error) {
        showMessage(QMessageBox::Warning, WorkFailedText(error, m_context.interfaceLanguage));
    }
    // The labels must be built before the map is moved into the view, as they are read from
    // map.positions. They keep the order of the positions, one label for each map entry.
    QStringList labels;
    for (int position : map.positions)
        labels << m_context.database.code(position).value_or(QString()).toUpper();
    m_picLanguageMap->setMap(std::move(map), labels);
    m_picLanguageMap->setPicked(-1, -1);
    m_lblMapText->clear();
}

void BrowsingScreen::pickPair(int first, int second)
{
    // Each call runs pick() for its column if the index really changes; a language already
    // selected keeps the profile it has. Both slots are therefore up to date when compare() reads
    // them.
    m_cmbLanguage[0]->setCurrentIndex(first);
    m_cmbLanguage[1]->setCurrentIndex(second);
    compare();
}

void BrowsingScreen::showMapPair(int first, int second)
{
    // A negative first means no pair is under the mouse, which is also how pick() asks for the
    // selected pair to be shown.
    if (first < 0) {
        first = m_cmbLanguage[0]->currentIndex();
        second = m_cmbLanguage[1]->currentIndex();
    }
    const LanguageMap &map = m_picLanguageMap->map();
    // Turns a database position into a row of the matrix, which lacks the languages left off the
    // map. With map.positions 0, 2, 5 the position 5 gives 2, while 1 gives -1, as does an empty
    // selector's -1.
    const auto place = [&map](int position) {
        const auto found = std::find(map.positions.begin(), map.positions.end(), position);
        return found == map.positions.end() ? -1 : int(found - map.positions.begin());
    };
    const int firstPlace = place(first);
    const int secondPlace = place(second);
    if (firstPlace < 0 || secondPlace < 0) {
        m_lblMapText->clear();
        return;
    }
    const QString &language = m_context.interfaceLanguage;
    // One arg() call with all three values fills the places in a single pass, so a %1 inside a
    // language name is not replaced in turn.
    m_lblMapText->setText(QStringLiteral("%1 \u2013 %2: %3")
                              .arg(LanguageName(m_context.database, first, language),
                                   LanguageName(m_context.database, second, language),
                                   QString::number(map.matrix.index(firstPlace, secondPlace))));
}

// Refreshes one column after its selector changed; the other column's slot stays as it is. The old
// profile and lines go first, so neither an empty selection nor a failure can leave the previous
// language's data behind.
void BrowsingScreen::pick(int column)
{
    SelectedProfile &slot = m_selectedProfiles[column];
    slot = {};
    m_statistics[column]->setStringList({});
    // Done before the early return below, so the map's mark and text also follow a selection that
    // was emptied.
    m_picLanguageMap->setPicked(m_cmbLanguage[0]->currentIndex(), m_cmbLanguage[1]->currentIndex());
    showMapPair(-1, -1);
    const int position = m_cmbLanguage[column]->currentIndex();
    if (position < 0)
        return;

    QString failure;
    try {
        const WaitCursor wait;
        WithLanguagePosition(position, [&] {
            slot.profile = m_context.database.storedProfile(position);
            m_statistics[column]->setStringList(
                StatisticsLines(slot.profile ? &*slot.profile : nullptr, m_context.orderList));
        });
    } catch (const ProfileError &error) {
        slot.profile.reset();
        // Kept in the slot so that compare() can refuse the pair and repeat the reason.
        slot.error = error;
        failure = ProfileWarningText(m_context.database, *slot.error, m_context.interfaceLanguage);
    } catch (const std::exception &error) {
        slot.profile.reset();
        failure = WorkFailedText(error, m_context.interfaceLanguage);
    }
    // Shown after the try block, when the wait cursor is already gone. Emptying the list again
    // covers a failure that came after lines were set.
    if (!failure.isEmpty()) {
        m_statistics[column]->setStringList({});
        showMessage(QMessageBox::Warning, failure);
    }
}

// Shows the index of the two selected languages, or clears it and tells why there is none.
void BrowsingScreen::compare()
{
    const bool left = m_cmbLanguage[0]->currentIndex() >= 0;
    const bool right = m_cmbLanguage[1]->currentIndex() >= 0;
    if (!left || !right) {
        // The index of an earlier pair would only mislead.
        m_lblDifferenceText->clear();
        showMessage(QMessageBox::Information,
                    InLanguage(left ? ChooseRight : (right ? ChooseLeft : ChooseBoth), m_context.interfaceLanguage));
        m_cmbLanguage[left ? 1 : 0]->setFocus();
        return;
    }

    // A language whose profile could not be listed has no index either; the
    // index of an earlier pair would only mislead.
    for (const SelectedProfile &slot : m_selectedProfiles) {
        if (slot.error) {
            m_lblDifferenceText->clear();
            showMessage(QMessageBox::Warning,
                        ProfileWarningText(m_context.database, *slot.error, m_context.interfaceLanguage));
            return;
        }
    }

    QString failure;
    try {
        // Points into the slot rather than copying the profile, so the pointer must not outlive
        // the next pick(). It is null when the slot holds no profile.
        const auto profileIn = [this](int column) {
            const std::optional<FrequencyProfile> &profile = m_selectedProfiles[column].profile;
            return profile ? &*profile : nullptr;
        };
        const double distance = ProfileDistance(profileIn(0), profileIn(1));
        m_lblDifferenceText->setText(QString::number(SimilarityIndex(distance)));
        return;
    } catch (const ProfileError &error) {
        failure = ProfileWarningText(m_context.database, error, m_context.interfaceLanguage);
    } catch (const std::exception &error) {
        failure = WorkFailedText(error, m_context.interfaceLanguage);
    }
    // Reached after a failure alone, since success returns inside the try block.
    m_lblDifferenceText->clear();
    showMessage(QMessageBox::Warning, failure);
}

}  // namespace quendra
