#pragma once

#include "core/database/frequencies.h"
#include "gui/kit/screen.h"

#include <array>
#include <optional>

class QComboBox;
class QLabel;
class QListView;
class QPushButton;
class QStringListModel;

namespace quendra {

class LanguageMapView;

// frmBrowsing: lists the stored n-grams of two languages side by side, most
// frequent first, and compares the two by their similarity index; beside
// them the map of all languages' similarity, where a click picks a pair.
class BrowsingScreen : public Screen {
    Q_OBJECT
public:
    BrowsingScreen(AppContext &context, QWidget *owner);

    // Fills both selectors with nothing selected, empties the lists and the
    // index, and draws the map afresh.
    void load() override;

private:
    // One slot of SelectedProfiles: the stored profile of the language last
    // picked in a column; no profile for a language never trained.
    struct SelectedProfile {
        std::optional<FrequencyProfile> profile;
        std::optional<ProfileError> error;  // why the last pick could not be listed
    };

    void pick(int column);
    void compare();
    // Picks the pair in both selectors and compares it.
    void pickPair(int first, int second);
    // The pair under the mouse, else the picked one, with its index.
    void showMapPair(int first, int second);

    QLabel *m_lblLanguage;
    std::array<QComboBox *, 2> m_cmbLanguage;
    QLabel *m_lblStatistics;
    std::array<QListView *, 2> m_lstStatistics;
    std::array<QStringListModel *, 2> m_statistics;
    QLabel *m_lblCompare;
    QPushButton *m_cmdCompare;
    QLabel *m_lblDifference;
    QLabel *m_lblDifferenceText;
    QLabel *m_lblMap;
    LanguageMapView *m_picLanguageMap;
    QLabel *m_lblMapText;
    std::array<SelectedProfile, 2> m_selectedProfiles;  // SelectedProfiles
};

}  // namespace quendra
