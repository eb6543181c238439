/* The page's host for the library: message boxes become text that the page
   shows beside the result, instead of lines on a console nobody reads. The
   native runner of the web tests is built with it too, so both sides of the
   comparison see the messages through the same host. */
#include <string.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#define EMSCRIPTEN_KEEPALIVE
#endif

#include "host.h"
#include "tarnex.h"

static char messages[4096];
static size_t used;

/* Keeps the text, one message a line, and answers OK. A message that would
   not fit is dropped whole rather than cut. */
static int16_t KeepMessage(void* context, const char* text, const char* caption, uint16_t style) {
    (void)context;
    (void)caption;
    (void)style;
    size_t length = strlen(text);
    if (used + length + 2 <= sizeof messages) {
        memcpy(messages + used, text, length);
        used += length;
        messages[used++] = '\n';
        messages[used] = '\0';
    }
    return 1; /* IDOK */
}

EMSCRIPTEN_KEEPALIVE void web_install_host(void) {
    static const TarnexHost host = {0, 0, 0, 0, KeepMessage};
    tarnex_set_host(&host);
}

EMSCRIPTEN_KEEPALIVE const char* web_messages(void) { return messages; }

EMSCRIPTEN_KEEPALIVE void web_clear_messages(void) {
    used = 0;
    messages[0] = '\0';
}
