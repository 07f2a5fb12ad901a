/* GoogleTest's result streaming (never used here) resolves host names.
   In the static ARM test programs that drags glibc's resolver in, with a
   link warning per program; this stub answers in its place. */
#include <netdb.h>

int __wrap_getaddrinfo(const char* node, const char* service,
                       const struct addrinfo* hints, struct addrinfo** res)
{
    (void)node; (void)service; (void)hints;
    *res = 0;
    return EAI_FAIL;
}
