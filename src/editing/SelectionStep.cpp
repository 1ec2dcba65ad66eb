/*
 * Each step stores the whole state before and after, plus a callback. undo and redo only pass one
 * of those states to the callback, so the owner decides how a state is applied. name() rebuilds
 * the text from the kind and the source-language subject each time it is called.
 */
#include "SelectionStep.h"

#include "FeatureCatalog.h"

#include <QCoreApplication>

SelectionStep::SelectionStep(Kind kind, QString subject, SelectionState before, SelectionState after, Apply apply)
    : m_kind(kind), m_subject(std::move(subject)), m_before(std::move(before)), m_after(std::move(after)),
      m_apply(std::move(apply))
{
    // The stack's own text is fixed here, so a later language change reaches only callers of
    // name().
    setText(name());
}

void SelectionStep::undo()
{
    m_apply(m_before);
}

void SelectionStep::redo()
{
    // QUndoStack::push calls redo, so the after state is applied as soon as the step is pushed.
    m_apply(m_after);
}

QString SelectionStep::name() const
{
    const QString shown = FeatureCatalog::shown(m_subject);
    switch (m_kind) {
    case Kind::Choose:
        return QCoreApplication::translate("SelectionStep", "选择 %1").arg(shown);
    case Kind::Change:
        return QCoreApplication::translate("SelectionStep", "改选 %1").arg(shown);
    case Kind::ClearFace:
    case Kind::ClearManner:
        return QCoreApplication::translate("SelectionStep", "清除 %1").arg(shown);
    case Kind::Tick:
        return QCoreApplication::translate("SelectionStep", "勾选 %1").arg(shown);
    case Kind::Untick:
        return QCoreApplication::translate("SelectionStep", "取消勾选 %1").arg(shown);
    case Kind::Remove:
        return QCoreApplication::translate("SelectionStep", "删除选择结果");
    case Kind::AddPhoto:
        return QCoreApplication::translate("SelectionStep", "添加照片");
    case Kind::ChangePhoto:
        return QCoreApplication::translate("SelectionStep", "更换照片");
    case Kind::RemovePhoto:
        return QCoreApplication::translate("SelectionStep", "移除照片");
    case Kind::Suggestions:
        return QCoreApplication::translate("SelectionStep", "采用照片建议");
    }
    return {};
}
