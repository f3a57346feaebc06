/* Times one start of a program: from just before it is started until the X
 * server reports the map of a top-level window with the given title. The
 * server's own MapNotify events are read, so nothing polls and no process is
 * started per look; the program is ended once its window is there.
 *
 * Usage: mapwait <title> <folder> <program> [argument...]
 * Prints the milliseconds on standard output; exits 1 when the program ends
 * or 30 seconds pass before such a window maps. */
#define _POSIX_C_SOURCE 200809L
#include <xcb/xcb.h>

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <poll.h>
#include <unistd.h>

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)strlen(name), name), NULL);
    xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
    free(r);
    return a;
}

/* Whether the window's _NET_WM_NAME (UTF-8) or WM_NAME is exactly title. */
static int has_title(xcb_connection_t *c, xcb_window_t w, xcb_atom_t net_name, xcb_atom_t utf8, const char *title)
{
    const xcb_atom_t names[2] = {net_name, XCB_ATOM_WM_NAME};
    const xcb_atom_t types[2] = {utf8, XCB_ATOM_STRING};
    for (int i = 0; i < 2; ++i) {
        xcb_get_property_reply_t *r =
            xcb_get_property_reply(c, xcb_get_property(c, 0, w, names[i], types[i], 0, 1024), NULL);
        if (!r)
            continue;
        const int len = xcb_get_property_value_length(r);
        const int same = len == (int)strlen(title) && memcmp(xcb_get_property_value(r), title, (size_t)len) == 0;
        free(r);
        if (same)
            return 1;
    }
    return 0;
}

int main(int argc, char **argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: %s <title> <folder> <program> [argument...]\n", argv[0]);
        return 2;
    }
    const char *title = argv[1];
    xcb_connection_t *c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "%s: no X display\n", argv[0]);
        return 2;
    }
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_request_check(c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &mask));
    const xcb_atom_t net_name = atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");

    const double start = now_ms();
    const pid_t child = fork();
    if (child < 0) {
        perror("fork");
        return 2;
    }
    if (child == 0) {
        /* Its output would mix with the figure. */
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, STDOUT_FILENO);
        if (chdir(argv[2]) != 0) {
            perror(argv[2]);
            _exit(127);
        }
        execv(argv[3], argv + 3);
        perror(argv[3]);
        _exit(127);
    }

    int found = 0;
    double end = 0;
    struct pollfd pfd = {xcb_get_file_descriptor(c), POLLIN, 0};
    while (!found && now_ms() - start < 30000) {
        xcb_generic_event_t *e;
        while (!found && (e = xcb_poll_for_event(c))) {
            if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const double at = now_ms();
                const xcb_map_notify_event_t *m = (const xcb_map_notify_event_t *)e;
                if (has_title(c, m->window, net_name, utf8, title)) {
                    found = 1;
                    end = at;
                }
            }
            free(e);
        }
        if (found || xcb_connection_has_error(c))
            break;
        if (waitpid(child, NULL, WNOHANG) == child) {
            fprintf(stderr, "%s ended before a window \"%s\" mapped\n", argv[3], title);
            return 1;
        }
        poll(&pfd, 1, 20);
    }
    kill(child, SIGTERM);
    waitpid(child, NULL, 0);
    xcb_disconnect(c);
    if (!found) {
        fprintf(stderr, "%s: no window \"%s\" within 30 s\n", argv[3], title);
        return 1;
    }
    printf("%.1f\n", end - start);
    return 0;
}
