#pragma once

#include "app/screen.h"

namespace quendra {

class TrainingScreen : public Screen {
    Q_OBJECT
public:
    TrainingScreen(AppContext &context, QWidget *owner);
    void load() override;
};

}  // namespace quendra
