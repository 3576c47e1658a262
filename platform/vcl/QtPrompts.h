// The prompt service of the program: message boxes, file, folder and print
// dialogs shown as Qt dialogs over the active window.
#pragma once

namespace platform {
class PromptService;
}

namespace vcl {

// The one Qt dialog service; the forms layer makes it the default prompt
// service when it starts.
platform::PromptService& QtPromptService();

}  // namespace vcl
