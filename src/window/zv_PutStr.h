// The text output channel: lines to standard output, standard error, the
// output window "ZV PutStr Window" or an appended file, chosen by a mode.
#ifndef ZV_PUTSTR_H
#define ZV_PUTSTR_H

#include <string>

enum {
  ZV_PUTSTR_STDOUT = 1,
  ZV_PUTSTR_STDERR = 2,
  ZV_PUTSTR_WINDOW = 3,  // the initial mode
  ZV_PUTSTR_FILE = 4,
};

// Any value is stored; values other than 1..4 discard the text.
void zv_SetPutStrMode(int mode);
int zv_GetPutStrMode();

// Closes the current output file, then opens the named one for appending.
// False when it cannot be opened; the channel then has no file.
bool zv_SetPutStrFile(const char* fileName);

void zv_PutStr(const char* text);
inline void zv_PutStr(const std::string& text) { zv_PutStr(text.c_str()); }

// Formats into a 65535-byte buffer (longer output is cut) and puts the result.
void zv_Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Adds the text to the output window, created and shown on first use.
void zv_PutStrToWindow(const char* text);
// Empties the output window when it exists.
void zv_ClearPutStrWindow();

// Deletes the output window and closes the output file; the 3D view calls
// this when its last instance goes away.
void zv_ReleasePutStrOutputs();

#endif
