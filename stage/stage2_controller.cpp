#include "stage/stage2_controller.h"

// The fluid follower of the collect tube arrives with the stage's fluid switches; until then
// closing the stage has nothing to switch off.
void Stage2Controller::CloseStage2() {}
