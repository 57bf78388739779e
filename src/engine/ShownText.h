#pragma once

#include <QString>

// How reports show a target's name: whole up to ShownNameLength characters,
// beyond that its beginning and an ellipsis, so that a huge name cannot flood
// a terminal or a message box. The copy itself always uses the whole name.
constexpr qsizetype ShownNameLength = 200;

// `name` as reports show it; `cut` when the name was cut before it got here.
QString ShownName(const QString &name, bool cut = false);

// `description` with the target's name in it shown as ShownName shows it;
// the rest of the text unchanged.
QString ShownDescription(const QString &description, const QString &target);
