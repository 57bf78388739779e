#pragma once

#include <QByteArray>
#include <QString>

// A name's bytes as the system takes them: UTF-8, with each byte kept as it
// was (see NarrowNames.h) given back as that byte. The opposite of
// NarrowNameText.
QByteArray PathBytes(const QString &name);
