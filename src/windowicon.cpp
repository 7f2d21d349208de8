#include "windowicon.h"

#include <QImage>
#include <QPixmap>

#include "io.github.petlyanka.Petlyanka.xpm"

QIcon WindowIcon()
{
    return QIcon(QPixmap::fromImage(QImage(PetlyankaIconXpm)));
}
