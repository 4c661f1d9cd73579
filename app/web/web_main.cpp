// The game in a web page: one WebPage, turned by the browser's animation frames.
#include <emscripten.h>

#include <memory>
#include <string>
#include <vector>

#include "app/web/web_page.h"

namespace {

void RunFrame(void* page) {
    if (!static_cast<app::web::WebPage*>(page)->Frame()) emscripten_cancel_main_loop();
}

}  // namespace

int main(int argc, char** argv) {
    // The page lives as long as the browser tab: main returns to the browser right away, and
    // the frames that follow use it.
    static std::unique_ptr<app::web::WebPage> page;
    page = std::make_unique<app::web::WebPage>(std::vector<std::string>(argv + 1, argv + argc));
    emscripten_set_main_loop_arg(&RunFrame, page.get(), 0, true);
    return 0;
}
