#pragma once
// Qt's own texts in Chinese: the standard buttons and dialogs, and the file errors.

class QCoreApplication;

namespace ormolan {

// Installs Qt's Chinese translation (qtbase_zh_CN.qm from Qt's translations folder) into
// `app`. Returns false, leaving Qt's English texts, when it is not installed.
bool LoadQtTranslation(QCoreApplication& app);

}  // namespace ormolan
