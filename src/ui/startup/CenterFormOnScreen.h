#pragma once

class QWidget;

// Puts a top-level window in the middle of the primary screen (the whole
// screen, task bar included), by its outer size as it stands now.
void CenterForm(QWidget &form);
