resource "tivrak_cloudaccess_key" "example" {
  # The second pair a rotation adds beside the first.
  credentials_b = {
    cloud_access_key_id     = "AKIAI44QH8DHBEXAMPLE"
    cloud_secret_access_key = "je7MtGbClwBF/2Zp9Utk/h3yCo8nvbEXAMPLEKEY"
    primary_key             = false
  }
}
