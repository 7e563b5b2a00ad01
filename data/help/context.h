/* Help contexts of the dialogs: 100000 + 100 x the form key. */
#define IDH_100100 100100
#define IDH_100200 100200
#define IDH_100300 100300
#define IDH_100400 100400
#define IDH_100600 100600
#define IDH_100900 100900
#define IDH_101000 101000
#define IDH_101100 101100
#define IDH_101200 101200
