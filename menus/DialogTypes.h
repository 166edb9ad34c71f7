/*
 * The question kinds, answers and callback type shared by the message box and its callers.
 */
#pragma once
#include <functional>

namespace canopy {

enum class DialogType { OkOnly = 0, YesNo = 1 };
enum class DialogResult { Yes = 0, No = 1, Ok = 2 };
using DialogCallback = std::function<void(DialogResult)>;

} // namespace canopy
