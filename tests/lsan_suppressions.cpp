// LeakSanitizer: what third-party libraries keep until the process ends (not ours to free).
// fontconfig's pattern cache is filled when Qt first matches a font for a dialog.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
