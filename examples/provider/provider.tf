terraform {
  required_providers {
    tivrak = {
      source  = "tivrak/tivrak"
      version = "12.1.0"
    }
  }
}

# Credentials from the "default" section of ~/.obriskrc, with the retry policy spelled out.
provider "tivrak" {
  obriskrc       = "~/.obriskrc"
  config_section = "default"

  request_limit  = 0
  retry_max      = 10
  retry_wait_min = 1
  retry_wait_max = 30
}

# A second configuration that acts on another account with inline credentials.
variable "client_secret" {
  type      = string
  sensitive = true
}

variable "access_token" {
  type      = string
  sensitive = true
}

variable "client_token" {
  type      = string
  sensitive = true
}

provider "tivrak" {
  alias = "customer"

  config {
    host          = "api-1234.tivrak.example.net"
    access_token  = var.access_token
    client_token  = var.client_token
    client_secret = var.client_secret
    account_key   = "1-ABCDE"
  }
}
