// The window opens a session-bus connection (screen saver, input methods) whose library keeps a
// buffer to the end of the process; the leak checker is told that this one is not ours.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
