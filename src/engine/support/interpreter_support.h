#pragma once

// The small services the interpreter and the native engine share, in one include.
#include "engine/script_lists.h"               // GetScriptParameter
#include "engine/support/command_header.h"     // CommandHeader, CommandHeaderEx, SetActionProperty
#include "engine/support/command_line_text.h"  // BuildCommandLineText
#include "engine/support/dialog_file_path.h"   // DialogFilePath
#include "engine/support/field_split.h"        // SplitAtSeparator, BooleanBeforeBar
#include "engine/support/source_location.h"    // SourceFileOfLocation, SourceLineOfLocation
#include "engine/support/trace_log.h"          // WriteSetupLog
#include "engine/support/wizard_caption.h"     // GetWizardCaption
