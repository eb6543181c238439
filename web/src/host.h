/* The page's host (host.c): the library's message boxes kept as text. */
#ifndef TARNEX_WEB_HOST_H
#define TARNEX_WEB_HOST_H

/* Makes the library show its messages through this host. */
void web_install_host(void);
/* The messages since the last web_clear_messages, each ended by a newline. */
const char* web_messages(void);
void web_clear_messages(void);

#endif
