resource "tivrak_quinby_application" "example" {
  # A setting the platform takes, by its API key.
  advanced_settings = {
    keepalive_timeout = "30"
  }

  # A tunnel host names the host it reaches: one without reads back as none.
  tunnel_internal_hosts {
    host = "db.internal.example.com"
  }
}
