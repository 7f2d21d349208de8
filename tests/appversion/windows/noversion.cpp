// A library with code and no version resource: versioninfo-wine loads it
// and must be told that it carries no version.
extern "C" __declspec(dllexport) int NoVersion() { return 1; }
