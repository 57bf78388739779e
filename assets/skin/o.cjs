/* Kelvarro skin "Slate".
 *
 * A Kelvarro skin is a Qt style sheet in UTF-8; see README.md beside this
 * file. Installed as x/o.cjs beside the program, it is applied at start-up
 * to the whole application, so rules name what they style: the main window
 * is #Form1, its frames Frame, its path boxes PathBox, its push buttons
 * PushButton; message boxes and the open-file dialog are QMessageBox and
 * QFileDialog. Sizes are locked: min-height, padding and the like never
 * move or resize a control of the main window, so the layout holds.
 * The window and its frames are already in the button-face colour when the
 * skin arrives; palette(button) names that colour.
 */

/* Path boxes: a flat slate border with rounded corners instead of the
   sunken edge, and a slate selection. The box keeps its own colours. */
#Form1 PathBox {
    border: 1px solid #6b7c8d;
    border-radius: 3px;
    padding: 0 3px;
    selection-background-color: #3f6685;
    selection-color: #ffffff;
}

#Form1 PathBox:focus {
    border: 1px solid #3f6685;
}

/* Boxes and dialogs take the window's button-face colour. */
QMessageBox,
QFileDialog {
    background-color: palette(button);
}

/* Their buttons match the slate look. */
QMessageBox QPushButton,
QFileDialog QPushButton {
    color: #1d2a36;
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
                                      stop: 0 #ffffff, stop: 1 #dde3e9);
    border: 1px solid #6b7c8d;
    border-radius: 3px;
    padding: 4px 16px;
    min-width: 56px;
}

QMessageBox QPushButton:hover,
QFileDialog QPushButton:hover {
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
                                      stop: 0 #ffffff, stop: 1 #c9d5e0);
}

QMessageBox QPushButton:pressed,
QFileDialog QPushButton:pressed {
    background-color: #c1ccd7;
}

QMessageBox QPushButton:focus,
QFileDialog QPushButton:focus {
    border: 1px solid #3f6685;
}

QToolTip {
    color: #1d2a36;
    background-color: #f4f6f8;
    border: 1px solid #6b7c8d;
}
