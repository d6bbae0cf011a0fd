// gllimits: preloaded into the shipped program (LD_PRELOAD), it answers the
// program's queries of the GL driver's size limits as a driver with other
// limits would, so a test can choose them. QUELMAR_GL_LIMITS names them,
// each a value or width x height, 0 for a query the driver leaves
// unanswered; the limits it does not name keep the driver's answer:
//   QUELMAR_GL_LIMITS="texture=2003,renderbuffer=0,viewport=2603x2003,framebuffer=3000x3000"
// The program asks glGetIntegerv itself; the toolkit's own queries, through
// the function pointers it resolves, still reach the driver.
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace {

struct Limit
{
    const char *name;
    GLenum widthQuery;
    GLenum heightQuery;
    // One query answering width and height together.
    bool pair;
};

const Limit limits[] = {
    {"texture", GL_MAX_TEXTURE_SIZE, GL_MAX_TEXTURE_SIZE, false},
    {"renderbuffer", GL_MAX_RENDERBUFFER_SIZE, GL_MAX_RENDERBUFFER_SIZE, false},
    {"viewport", GL_MAX_VIEWPORT_DIMS, GL_MAX_VIEWPORT_DIMS, true},
    {"framebuffer", GL_MAX_FRAMEBUFFER_WIDTH, GL_MAX_FRAMEBUFFER_HEIGHT, false},
};

// The text after "name=" in the setting, or null.
const char *valueOf(const char *setting, const char *name)
{
    const std::size_t length = std::strlen(name);
    for (const char *item = setting; item != nullptr && *item != '\0';) {
        if (std::strncmp(item, name, length) == 0 && item[length] == '=') {
            return item + length + 1;
        }
        item = std::strchr(item, ',');
        item = item == nullptr ? nullptr : item + 1;
    }
    return nullptr;
}

// Writes the chosen answer to the query over the driver's; leaves the
// driver's where the setting names none.
void answerChosen(GLenum query, GLint *values)
{
    const char *setting = std::getenv("QUELMAR_GL_LIMITS");
    for (const Limit &limit : limits) {
        if (setting == nullptr || (query != limit.widthQuery && query != limit.heightQuery)) {
            continue;
        }
        const char *value = valueOf(setting, limit.name);
        if (value == nullptr) {
            return;
        }
        char *end = nullptr;
        const GLint width = GLint(std::strtol(value, &end, 10));
        const GLint height = *end == 'x' ? GLint(std::strtol(end + 1, nullptr, 10)) : width;
        if (limit.pair) {
            values[0] = width;
            values[1] = height;
        } else {
            values[0] = query == limit.widthQuery ? width : height;
        }
        return;
    }
}

} // namespace

extern "C" void glGetIntegerv(GLenum query, GLint *values)
{
    using GetIntegerv = void (*)(GLenum, GLint *);
    static const auto driver = reinterpret_cast<GetIntegerv>(dlsym(RTLD_NEXT, "glGetIntegerv"));
    driver(query, values);
    answerChosen(query, values);
}
