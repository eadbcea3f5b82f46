#pragma once

#include "app/screen.h"

namespace quendra {

class BrowsingScreen : public Screen {
    Q_OBJECT
public:
    BrowsingScreen(AppContext &context, QWidget *owner);
    void load() override;
};

}  // namespace quendra
