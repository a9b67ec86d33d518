resource "tivrak_quinby_application" "example" {
  # A setting the platform takes, by its API key.
  advanced_settings = {
    keepalive_timeout = "30"
  }
}
