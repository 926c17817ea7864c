// The run-time class record of the framework's interface to the game.
#include "framework/shell/FrameworkServices.h"

KV_DEFINE_RUNTIME_CLASS(FrameworkServices, GUI);

FrameworkServices::FrameworkServices() = default;
FrameworkServices::~FrameworkServices() = default;
