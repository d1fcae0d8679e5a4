// Linked into every sanitizer build of a program that hosts LV2 bundles through JUCE
// (the test program and the headless host). The LV2 host library inside JUCE leaks its
// plug-in class list each time it reloads its world (once per search of the plug-in
// folders); nothing of ours is involved, so LeakSanitizer is told to pass over it.

extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:lilv_world_load_plugin_classes\n"
           "leak:lilv_world_set_option\n";
}
