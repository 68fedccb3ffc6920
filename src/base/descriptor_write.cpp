#include "base/descriptor_write.h"

#include <cerrno>
#include <unistd.h>

bool writeAll(int descriptor, const char* bytes, qint64 count)
{
    while (count > 0) {
        const ssize_t taken = ::write(descriptor, bytes, size_t(count));
        if (taken < 0 && errno == EINTR)
            continue;
        if (taken <= 0)
            return false;
        bytes += taken;
        count -= taken;
    }
    return true;
}
