// Exports that the module tests look up by name.
extern "C" __attribute__((visibility("default"))) int PlatTestAdd(int a, int b) { return a + b; }

static int g_loads = 0;

// Counts calls while the module stays loaded; a reload starts at 0 again.
extern "C" __attribute__((visibility("default"))) int PlatTestCount() { return ++g_loads; }
