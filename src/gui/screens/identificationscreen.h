#pragma once

#include "app/screen.h"

namespace quendra {

class IdentificationScreen : public Screen {
    Q_OBJECT
public:
    IdentificationScreen(AppContext &context, QWidget *owner);
    void load() override;
};

}  // namespace quendra
