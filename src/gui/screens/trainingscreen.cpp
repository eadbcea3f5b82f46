#include "trainingscreen.h"

namespace quendra {

TrainingScreen::TrainingScreen(AppContext &context, QWidget *owner)
    : Screen(context, QStringLiteral("frmTraining"), owner)
{
}

void TrainingScreen::load() {}

}  // namespace quendra
