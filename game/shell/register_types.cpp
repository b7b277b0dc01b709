// game/shell/register_types.cpp
#include "game/shell/register_types.h"

#include "game/shell/dont_destroy_on_load.h"
#include "game/shell/frame_rate_readout.h"
#include "game/shell/level_caption.h"
#include "game/shell/level_selection.h"
#include "game/shell/load_level_button.h"
#include "game/shell/loading_scene.h"
#include "game/shell/main_menu_ui.h"
#include "game/shell/settings_panel.h"
#include "game/shell/splash_scene.h"
#include "game/shell/stay_awake.h"

namespace game {

// Passes each of the shell's ten component types to engine::typeOf, so that a scene file can
// create one by its "type" string, as the test scenes do with "LevelSelection" or "SplashScene".
// The test fixture calls this before it loads a scene.
void registerShellTypes() {
    engine::typeOf<SplashScene>();
    engine::typeOf<MainMenuUI>();
    engine::typeOf<DontDestroyOnLoad>();
    engine::typeOf<StayAwake>();
    engine::typeOf<LevelSelection>();
    engine::typeOf<LoadingScene>();
    engine::typeOf<loadLevelbutton>();
    engine::typeOf<SettingsPanel>();
    engine::typeOf<FrameRateReadout>();
    engine::typeOf<LevelCaption>();
}

}  // namespace game
