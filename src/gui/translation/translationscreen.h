#pragma once

#include "app/screen.h"

namespace quendra {

class TranslationScreen : public Screen {
    Q_OBJECT
public:
    TranslationScreen(AppContext &context, QWidget *owner);
    void load() override;
};

}  // namespace quendra
