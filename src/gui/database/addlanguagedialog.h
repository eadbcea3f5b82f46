#pragma once

#include "app/screen.h"

namespace quendra {

class AddLanguageDialog : public Screen {
    Q_OBJECT
public:
    AddLanguageDialog(AppContext &context, QWidget *owner);
    void load() override;
};

}  // namespace quendra
