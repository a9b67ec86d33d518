# A connector for a Docker host in the data center, approved as soon as its container checks in.
resource "tivrak_quinby_connector" "example" {
  contract_id = "1-ABCDE"
  name        = "dc1-docker-01"
  package     = "docker"
  description = "Connector in data center 1"
  approve     = true

  advanced_settings {
    network_info = ["10.10.0.0/16"]
  }
}
