/*
 * Corvanta plug-in interface.
 *
 * A plug-in adds one script action and consists of two shared libraries:
 *
 *   - the design-time library, loaded by the authoring tool: it edits the action's parameter
 *     text in a dialog (DesignTimeEdit), gives the one-line description the script editor shows
 *     (DesignTimeText), takes part in the build (CompileTimeBuild) and shows an about box
 *     (AboutPlugIn);
 *   - the run-time library, loaded by the setup program for every command of the action: it
 *     performs the action on the target machine (RunTimeExecute).
 *
 * Both talk to their hosts only through the plain C functions below and zero-terminated byte
 * strings in the Western ANSI code page (Windows-1252). On Linux the exports use the C calling
 * convention; the library file names keep their ".dll" ending (EvalRunner.dll), as setup
 * databases name them.
 *
 * Two-call protocol. Every export that returns a string does it in two calls:
 *   1. buffer = NULL: the library does its work, keeps the resulting string in its own storage
 *      and returns its length n in bytes, without the terminator (or -1 where stated);
 *   2. buffer of at least n + 1 bytes, allocated by the caller: the library copies its kept
 *      string with the terminator into the buffer and returns 0; the caller frees the buffer.
 * The library stays loaded between the two calls. The kept string is shared by all callers, so
 * one round of an export must not be interleaved with another round of the same export.
 * Argument strings are owned by the caller and valid during the call only.
 *
 * Variables text. The setup program hands the whole variable store to RunTimeExecute as one
 * comma-separated line: name1,value1,name2,value2,... An item is enclosed in double quotes
 * (inner double quotes doubled) when it contains a blank, a control character, a comma or a
 * double quote. The text the run-time library returns has the same form and replaces the store
 * completely; it may quote every value. Returning -1 leaves the store as it was.
 *
 * Threads. RunTimeExecute runs on a worker thread of the setup program (one plug-in call at a
 * time); there is no message loop on that thread. The progress callback must be called on that
 * thread. Message boxes and dialogs are shown through the host services at the end of this
 * file, which carry them to the GUI thread and hand back the answer.
 *
 * Build a plug-in with `pkg-config --cflags --libs corvanta-plugin`, compile C++ sources with
 * -fno-gnu-unique so that the library really unloads after every run, and catch every C++
 * exception before it leaves an export.
 */
#ifndef CORVANTA_PLUGIN_H
#define CORVANTA_PLUGIN_H

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#if defined(_WIN32)
#define CORVANTA_CALL __stdcall
#define CORVANTA_PLUGIN_EXPORT __declspec(dllexport)
#else
#include <dlfcn.h>
#define CORVANTA_CALL
#define CORVANTA_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* A window handle: an opaque pointer-sized value; 0 = no window. */
typedef uintptr_t CorvantaWindow;

/* The first call's answer when there is nothing to return (RunTimeExecute: no new variables
   text; DesignTimeEdit: the editor was cancelled). */
#define CORVANTA_NO_RESULT (-1)

/* Progress callback of the setup program: percentage 0..100 and a text to show on the wizard
   page that is up. Returns non-zero to go on, 0 when the user asked to cancel; a plug-in that
   stops early returns the variables text it was given. */
typedef int32_t(CORVANTA_CALL* CorvantaProgressCallback)(int32_t percentage, const char* text);

/* ---- Run-time library ------------------------------------------------------------------- */

/* window:     owner for any window the plug-in shows; may be 0.
   variables:  the whole variable store (variables text above).
   parameters: the command's parameter text (parameter 1), unchanged; its format is the plug-in's.
   progress:   the progress callback.
   reserved:   address of a 32-bit cell holding 0; the setup program never reads it.
   buffer:     NULL on the first call, the caller's buffer on the second.
   First call: length of the new variables text, or -1 when the action has no result to give.
   Second call: 0. */
typedef int32_t(CORVANTA_CALL* CorvantaRunTimeExecute)(CorvantaWindow window, const char* variables,
                                                       const char* parameters, CorvantaProgressCallback progress,
                                                       int32_t* reserved, char* buffer);

/* ---- Design-time library ---------------------------------------------------------------- */

/* Shows the plug-in's modal editor owned by the window for the current parameter text (NULL or
   empty for a new command). First call: on OK the length of the new parameter text, on Cancel -1
   (no second call then). Second call: 0, and the library forgets its kept text. */
typedef int32_t(CORVANTA_CALL* CorvantaDesignTimeEdit)(CorvantaWindow owner, const char* parameters, char* buffer);

/* The one-line description of a command shown in the script editor. First call: its length (0
   is valid); second call: 0, and the kept text is forgotten. */
typedef int32_t(CORVANTA_CALL* CorvantaDesignTimeText)(const char* parameters, char* buffer);

/* Called when the project is built; the meaning of the five arguments belongs to the authoring
   tool. An 8-bit boolean. */
typedef uint8_t(CORVANTA_CALL* CorvantaCompileTimeBuild)(int32_t first, int32_t second, int32_t third,
                                                         int32_t fourth, int32_t fifth);

/* Shows an OK message box owned by the window with the plug-in's about text and an about caption
   naming the plug-in; returns the message box's answer. */
typedef int32_t(CORVANTA_CALL* CorvantaAboutPlugIn)(CorvantaWindow owner);

/* The exports, by name. A run-time library exports RunTimeExecute; a design-time library the
   other four. */
#define CORVANTA_RUN_TIME_EXECUTE "RunTimeExecute"
#define CORVANTA_DESIGN_TIME_EDIT "DesignTimeEdit"
#define CORVANTA_DESIGN_TIME_TEXT "DesignTimeText"
#define CORVANTA_COMPILE_TIME_BUILD "CompileTimeBuild"
#define CORVANTA_ABOUT_PLUG_IN "AboutPlugIn"

CORVANTA_PLUGIN_EXPORT int32_t CORVANTA_CALL RunTimeExecute(CorvantaWindow window, const char* variables,
                                                            const char* parameters,
                                                            CorvantaProgressCallback progress, int32_t* reserved,
                                                            char* buffer);
CORVANTA_PLUGIN_EXPORT int32_t CORVANTA_CALL DesignTimeEdit(CorvantaWindow owner, const char* parameters,
                                                            char* buffer);
CORVANTA_PLUGIN_EXPORT int32_t CORVANTA_CALL DesignTimeText(const char* parameters, char* buffer);
CORVANTA_PLUGIN_EXPORT uint8_t CORVANTA_CALL CompileTimeBuild(int32_t first, int32_t second, int32_t third,
                                                              int32_t fourth, int32_t fifth);
CORVANTA_PLUGIN_EXPORT int32_t CORVANTA_CALL AboutPlugIn(CorvantaWindow owner);

/* ---- Host services ------------------------------------------------------------------------
   The setup program (kelstub) and the plug-in test tool (kelplug) export these functions; a
   plug-in finds them at run time in the process that loaded it. With a GUI they run on its GUI
   thread, whichever thread calls them; in a silent run a message box is not shown and gives the
   answer of its default button, and no dialog can be shown. */

/* Message box flags and answers, with their Windows values. */
#define CORVANTA_MB_OK 0x0u
#define CORVANTA_MB_OKCANCEL 0x1u
#define CORVANTA_MB_ABORTRETRYIGNORE 0x2u
#define CORVANTA_MB_YESNOCANCEL 0x3u
#define CORVANTA_MB_YESNO 0x4u
#define CORVANTA_MB_RETRYCANCEL 0x5u
#define CORVANTA_MB_ICONERROR 0x10u
#define CORVANTA_MB_ICONQUESTION 0x20u
#define CORVANTA_MB_ICONWARNING 0x30u
#define CORVANTA_MB_ICONINFORMATION 0x40u
#define CORVANTA_MB_DEFBUTTON2 0x100u
#define CORVANTA_MB_DEFBUTTON3 0x200u

#define CORVANTA_IDOK 1
#define CORVANTA_IDCANCEL 2
#define CORVANTA_IDABORT 3
#define CORVANTA_IDRETRY 4
#define CORVANTA_IDIGNORE 5
#define CORVANTA_IDYES 6
#define CORVANTA_IDNO 7

/* Shows a message box: owner window (0 = none), text (CR or CR LF line breaks), caption, flags
   -> the answer. */
typedef int32_t (*CorvantaMessageBoxFunction)(CorvantaWindow owner, const char* text, const char* caption,
                                              uint32_t flags);
#define CORVANTA_MESSAGE_BOX "CorvantaMessageBox"

/* Runs function(context) on the GUI thread and returns 1 when done; 0 when the process has no
   GUI (a silent run), the function then did not run. Modal dialogs of a run-time library are
   created and shown inside such a function. */
typedef int32_t (*CorvantaRunOnGuiThreadFunction)(void (*function)(void* context), void* context);
#define CORVANTA_RUN_ON_GUI_THREAD "CorvantaRunOnGuiThread"

#if !defined(_WIN32)

/* The host service of that name in the process, or NULL when the host has none. */
static inline void* corvanta_host_service(const char* name) {
#ifdef RTLD_DEFAULT
    return dlsym(RTLD_DEFAULT, name);
#else
    return dlsym((void*)0, name);
#endif
}

/* The answer of a message box nobody sees: its default button. */
static inline int32_t corvanta_unattended_answer(uint32_t flags) {
    static const int32_t answers[6][3] = {
        {CORVANTA_IDOK, CORVANTA_IDOK, CORVANTA_IDOK},
        {CORVANTA_IDOK, CORVANTA_IDCANCEL, CORVANTA_IDOK},
        {CORVANTA_IDABORT, CORVANTA_IDRETRY, CORVANTA_IDIGNORE},
        {CORVANTA_IDYES, CORVANTA_IDNO, CORVANTA_IDCANCEL},
        {CORVANTA_IDYES, CORVANTA_IDNO, CORVANTA_IDYES},
        {CORVANTA_IDRETRY, CORVANTA_IDCANCEL, CORVANTA_IDRETRY},
    };
    const uint32_t buttons = flags & 0xFu;
    const uint32_t defaultButton = (flags >> 8) & 0xFu;
    if (buttons > 5u) return CORVANTA_IDCANCEL;
    return answers[buttons][defaultButton < 3u ? defaultButton : 0u];
}

/* Shows a message box through the host; without the host service the text goes to standard
   error as "caption: text" and the default button answers. */
static inline int32_t corvanta_message_box(CorvantaWindow owner, const char* text, const char* caption,
                                           uint32_t flags) {
    CorvantaMessageBoxFunction show = NULL;
    void* service = corvanta_host_service(CORVANTA_MESSAGE_BOX);
    memcpy(&show, &service, sizeof show); /* object pointer to function pointer, as POSIX allows */
    if (show) return show(owner, text ? text : "", caption ? caption : "", flags);
    fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
    return corvanta_unattended_answer(flags);
}

/* Runs function(context) on the host's GUI thread; 0 when there is no GUI or no host service. */
static inline int32_t corvanta_run_on_gui_thread(void (*function)(void* context), void* context) {
    CorvantaRunOnGuiThreadFunction run = NULL;
    void* service = corvanta_host_service(CORVANTA_RUN_ON_GUI_THREAD);
    memcpy(&run, &service, sizeof run);
    return run ? run(function, context) : 0;
}

#endif /* !_WIN32 */

#ifdef __cplusplus
}
#endif

#endif /* CORVANTA_PLUGIN_H */
