/*
 * Animates a small window during a save or load. OnInitDialog loads the pictures and puts one
 * object on the list, then each Advance asks the frame clock whether another frame is due and Show
 * swaps it in. The dialog keeps its own reference to the pictures until its destructor, while the
 * object goes earlier, in OnDestroy.
 */
#include "records/win/SaveDialogs.h"

#include "framework/GameDoc.h"
#include "framework/VisualObject.h"
#include "runtime/GraphicManager.h"
#include "runtime/TickCount.h"

namespace {
const int kBackground = 905;
const int kFirstPicture = 915;
}  // namespace

BEGIN_MESSAGE_MAP(CSaveProgressDlg, CVesk5Dlg)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CSaveProgressDlg::CSaveProgressDlg(CWnd* parent)
    : CVesk5Dlg(kBackground, -1, 0, kProgressTemplate, parent), m_frames(GetTickCountMs())
{
    CVOCtrl::RegisterVOCtrlClass();
}

CSaveProgressDlg::~CSaveProgressDlg()
{
    for (CDIB*& picture : m_pictures) {
        if (picture)
            picture->Release();
        picture = nullptr;
    }
}

BOOL CSaveProgressDlg::OnInitDialog()
{
    CVesk5Dlg::OnInitDialog();
    // A picture that can't be made stays null; Show then leaves the last one up.
    for (int i = 0; i < CProgressFrames::Frames; ++i)
        m_pictures[i] = CreateGraphicDIB(kFirstPicture + i);
    if (m_document && GetDlgItem(kProgressAnimation) &&
        m_animation.AttachDlgItem(m_document, nullptr, kProgressAnimation, this, 0)) {
        m_animation.MoveWindow(48, 32, 96, 96, FALSE);
        if (CVisualObjectList* list = m_document->GetObjectList(kProgressAnimation)) {
            list->SetOwner(&m_notify);
            m_notify.SetControl(&m_animation);
            m_document->SetBackgroundPicture(CreateSolidDIB(96, 96, RGB(0, 0, 0)), kProgressAnimation);
            m_object = new CVisualObject;
            m_object->SetLayer(10);
            list->Insert(m_object);
        }
    }
    Show(0);
    // Restarts the clock, so the time spent loading pictures doesn't count towards the first
    // frame.
    m_frames = CProgressFrames(GetTickCountMs());
    return TRUE;
}

void CSaveProgressDlg::Show(int frame)
{
    // Noted before the test, so GetShownFrame moves on even when nothing can be drawn.
    m_shown = frame;
    if (!m_object || !m_pictures[frame])
        return;
    m_animation.BeginUpdate();
    // The object holds a reference of its own to the frame it shows.
    m_pictures[frame]->Retain();
    if (CDIB* previous = m_object->DetachPicture())
        previous->Release();
    m_object->SetPicture(m_pictures[frame]);
    m_animation.EndUpdate();
}

void CSaveProgressDlg::Advance(int position)
{
    (void)position;
    const int frame = m_frames.Advance(GetTickCountMs());
    if (frame >= 0)
        Show(frame);
}

void CSaveProgressDlg::OnDestroy()
{
    if (m_object && m_document)
        if (CVisualObjectList* list = m_document->FindObjectList(kProgressAnimation))
            list->Remove(m_object, TRUE);
    // Cleared because Remove deletes the object; a late Advance then draws nothing.
    m_object = nullptr;
    CVesk5Dlg::OnDestroy();
}
